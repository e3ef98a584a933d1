#!/usr/bin/python3
"""walk.py WINDOW: starts WINDOW (tests/atspi/atspi_window) on a virtual display with
its folder lists in a temporary tree, reads its whole accessibility tree over AT-SPI as
a screen reader does, prints it, and fails on a focusable control without a name, on a
control without the name it is to be spoken by, on a drive box labelled other than by its
name or whose drive is not the one selected entry of its list, and on a folder entry that
does not say where it stands. Runs inside a session bus of its own (dbus-run-session)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

# The controls whose names a screen reader cannot take from anywhere else.
NAMED_CONTROLS = [
    (pyatspi.ROLE_LIST, "Source folder"),
    (pyatspi.ROLE_COMBO_BOX, "Source drive"),
    (pyatspi.ROLE_LIST, "Source drives"),
    (pyatspi.ROLE_LIST, "Source files"),
    (pyatspi.ROLE_TEXT, "Mask"),
    (pyatspi.ROLE_LIST, "Destination folder"),
    (pyatspi.ROLE_COMBO_BOX, "Destination drive"),
    (pyatspi.ROLE_LIST, "Destination drives"),
    (pyatspi.ROLE_TEXT, "Run log"),
    (pyatspi.ROLE_PROGRESS_BAR, "Run progress"),
]

WAIT_SECONDS = 60


def start_display():
    """Starts Xvfb on a free display and returns (process, ":N")."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb ended before naming its display")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def find_application(pid, deadline):
    """The AT-SPI application of process pid, once its three windows are there."""
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == pid \
                    and application.childCount >= 3:
                return application
        time.sleep(0.2)
    return None


def children(node):
    return [child for child in node if child is not None]


def labels(node):
    """The names of what node is labelled by, which a screen reader may speak for it."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def describe(node):
    text = "%s %r" % (node.getRoleName(), node.name)
    if node.description:
        text += " (%s)" % node.description
    if labels(node):
        text += " labelled by %r" % labels(node)
    state = node.getState()
    if state.contains(pyatspi.STATE_FOCUSABLE):
        text += " [focusable]"
    if state.contains(pyatspi.STATE_SELECTED):
        text += " [selected]"
    return text


def walk(node, depth, visit):
    visit(node, depth)
    for child in children(node):
        walk(child, depth + 1, visit)


def find(root, role, name):
    found = []
    walk(root, 0, lambda node, depth: found.append(node)
         if node.getRole() == role and node.name == name else None)
    return found


def check_drive_box(window, name, problems):
    """The drive box named name is spoken by that name alone, and its drive can be read
    apart from it: the one selected entry of the list it opens."""
    boxes = find(window, pyatspi.ROLE_COMBO_BOX, name)
    if len(boxes) != 1:
        return  # reported with the names
    box = boxes[0]
    if any(label != name for label in labels(box)):
        problems.append("drive box %r is labelled %r" % (name, labels(box)))
    lists = [child for child in children(box) if child.getRole() == pyatspi.ROLE_LIST]
    selected = [item.name for item in (children(lists[0]) if len(lists) == 1 else [])
                if item.getState().contains(pyatspi.STATE_SELECTED)]
    if len(selected) != 1 or not selected[0].startswith("/"):
        problems.append("drive box %r: selected drives %r, expected one" % (name, selected))


def check_folder_entries(window, list_name, folder, subfolders, problems):
    """The entries of the folder list named list_name, open on folder, say where they
    stand: its ancestors, the open folder, its subfolders."""
    lists = find(window, pyatspi.ROLE_LIST, list_name)
    if len(lists) != 1:
        return  # reported with the names
    parts = [part for part in folder.split("/") if part]
    expected = [("/", "containing folder")]
    expected += [(part, "containing folder") for part in parts]
    expected[-1] = (expected[-1][0], "open folder")
    expected += [(name, "subfolder") for name in subfolders]
    entries = [(item.name, item.description) for item in children(lists[0])]
    if entries != expected:
        problems.append("%s: entries %r, expected %r" % (list_name, entries, expected))


def main():
    window_program = sys.argv[1]
    # The lists show the folder as opened; a link on the way would show as its target.
    scratch = os.path.realpath(tempfile.mkdtemp(prefix="ordwick-walk-"))
    source = os.path.join(scratch, "source")
    destination = os.path.join(scratch, "destination")
    for folder in ("source/Beta", "source/alpha", "destination"):
        os.makedirs(os.path.join(scratch, folder))
    with open(os.path.join(source, "apple.jpg"), "w") as file:
        file.write("x")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)

    server = window = None
    try:
        server, display = start_display()
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        environment.pop("WAYLAND_DISPLAY", None)
        # libxkbcommon-x11 copies keymap names with strndup from buffers that hold no
        # closing NUL, which is sound but what AddressSanitizer's strict string check
        # reports; everything else stays checked.
        if "ASAN_OPTIONS" in environment:
            environment["ASAN_OPTIONS"] = environment["ASAN_OPTIONS"].replace(
                "strict_string_checks=1", "strict_string_checks=0")
        window = subprocess.Popen([window_program, source, destination], env=environment,
                                  cwd=scratch)
        application = find_application(window.pid, time.monotonic() + WAIT_SECONDS)
        if application is None:
            print("FAIL: the window did not appear on the accessibility bus")
            return 1

        problems = []

        def visit(node, depth):
            print("  " * depth + describe(node))
            if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
                problems.append("nameless focusable control: " + describe(node))

        walk(application, 0, visit)

        main_windows = [frame for frame in children(application)
                        if frame.name.startswith("Ordwick v")]
        if len(main_windows) != 1:
            problems.append("no single main window among the application's windows")
        else:
            main_window = main_windows[0]
            for role, name in NAMED_CONTROLS:
                count = len(find(main_window, role, name))
                if count != 1:
                    problems.append("%d controls (%s) named %r, expected one"
                                    % (count, pyatspi.Atspi.role_get_name(role), name))
            check_drive_box(main_window, "Source drive", problems)
            check_drive_box(main_window, "Destination drive", problems)
            check_folder_entries(main_window, "Source folder", source, ["alpha", "Beta"],
                                 problems)
            check_folder_entries(main_window, "Destination folder", destination, [],
                                 problems)

        for problem in problems:
            print("FAIL: " + problem)
        print("%d problems" % len(problems))
        return 1 if problems else 0
    finally:
        if window is not None:
            window.terminate()
            window.wait()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main())
