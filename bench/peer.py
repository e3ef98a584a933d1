#!/usr/bin/env python3
"""The peers a user might reach for instead: a plain Python script and rsync, each
sorting SOURCE's files into DEST/<first character upper-cased>/ as a sift does.

usage: peer.py python-move|python-copy|python-replace|rsync-move|rsync-copy SOURCE DEST

python-move uses os.rename, falling back to shutil.move across file systems;
python-copy uses shutil.copy2; python-replace is the loop a user writes for a move
that replaces what it meets: os.replace, guarding nothing. The rsync peers run one rsync per letter folder with
the names of that folder (rsync -a, --ignore-existing, --remove-source-files for a
move).
"""
import os
import shutil
import subprocess
import sys


def letter_of(name):
    return "" if name.startswith(".") else name[0].upper()


def files_by_letter(source):
    groups = {}
    with os.scandir(source) as entries:
        for entry in entries:
            if entry.is_file():
                groups.setdefault(letter_of(entry.name), []).append(entry.name)
    return groups


def python_replace_peer(source, dest, _move):
    for letter, names in files_by_letter(source).items():
        folder = os.path.join(dest, letter)
        os.makedirs(folder, exist_ok=True)
        for name in names:
            os.replace(os.path.join(source, name), os.path.join(folder, name))


def python_peer(source, dest, move):
    for letter, names in files_by_letter(source).items():
        folder = os.path.join(dest, letter)
        os.makedirs(folder, exist_ok=True)
        for name in names:
            src, dst = os.path.join(source, name), os.path.join(folder, name)
            if not move:
                shutil.copy2(src, dst)
                continue
            try:
                os.rename(src, dst)
            except OSError:
                shutil.move(src, dst)


def rsync_peer(source, dest, move):
    extra = ["--remove-source-files"] if move else []
    for letter, names in files_by_letter(source).items():
        # "./" keeps rsync from reading a name that starts with "#" or ";" as a comment.
        listed = b"".join(b"./" + os.fsencode(name) + b"\0" for name in names)
        subprocess.run(["rsync", "-a", "--ignore-existing", "--from0", "--files-from=-", *extra,
                        source + "/", os.path.join(dest, letter) + "/"],
                       input=listed, check=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    kind, source, dest = sys.argv[1:]
    tool, _, action = kind.partition("-")
    if kind == "python-replace":
        tool = "python-replace"
    peer = {"python": python_peer, "python-replace": python_replace_peer, "rsync": rsync_peer}[tool]
    peer(source, dest, action == "move")


if __name__ == "__main__":
    main()
