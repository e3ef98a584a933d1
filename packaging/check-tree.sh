# Shared by check-install and check-package: checks an installed tree.
# check_tree ROOT PREFIX: every file of installed-files is under ROOT/PREFIX, the man
# pages render cleanly, and the metainfo and desktop entry there validate. PREFIX is
# /usr, where validate-tree looks;
# AppStream runs without the network, so the screenshot's address is not fetched.
# Sets failed=1 on a fault.
check_tree() {
    local root="$1" prefix="$2" path page warnings
    while read -r path; do
        case "$path" in '' | '#'*) continue ;; esac
        [ -f "$root$prefix/$path" ] || { echo "missing: $prefix/$path"; failed=1; }
    done <"$(dirname "${BASH_SOURCE[0]}")/installed-files"
    # Every man page documents an installed program.
    for page in "$root$prefix"/share/man/man1/*.1.gz; do
        [ -e "$root$prefix/bin/$(basename "$page" .1.gz)" ] ||
            { echo "$(basename "$page") documents a program that is not installed"; failed=1; }
    done
    # Every man page renders without a warning (a bad macro or escape shows in man -l).
    if command -v groff >/dev/null; then
        for page in "$root$prefix"/share/man/man1/*.1.gz; do
            warnings="$(zcat "$page" | groff -man -ww -z 2>&1)"
            [ -z "$warnings" ] || { echo "$(basename "$page"): $warnings"; failed=1; }
        done
    fi
    echo "== appstreamcli validate-tree"
    appstreamcli validate-tree --no-net --explain "$root" || failed=1
    echo "== desktop-file-validate"
    desktop-file-validate "$root$prefix/share/applications/io.github.ordwick.Ordwick.desktop" ||
        failed=1
}
