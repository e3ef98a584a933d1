# The table of bench/run, printed from the results it kept (sourced by it), or again
# from a folder it kept them in: bash bench/table.sh FOLDER
[ $# -ge 1 ] && RES=$1
. "$RES/settings"
. "$(dirname "${BASH_SOURCE[0]}")/shared.sh"

median() { # KEY [COLUMN]: the median of a row's kept values, empty when there are none
    local file="$RES/$1"
    [ -s "$file" ] && [ ! -e "$file.bad" ] || return 0
    awk -v c="${2:-1}" '{ print $c }' "$file" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

seconds() { [ -n "$1" ] && awk -v v="$1" 'BEGIN { printf v < 0.1 ? "%.2f ms" : "%.3f s", v < 0.1 ? v * 1000 : v }'; }
megabytes() { [ -n "$1" ] && awk -v v="$1" 'BEGIN { printf "%.1f MB", v / 1024 }'; }
ratio() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { # VALUE LIMIT: meets when VALUE is at most LIMIT; report without a LIMIT
    if [ -z "$2" ]; then echo report; elif [ -z "$1" ]; then echo "not measured"; else
        awk -v v="$1" -v l="$2" 'BEGIN { print v <= l ? "meets" : "misses" }'
    fi
}
status() { # KEY: why a row has no figure
    if [ -e "$RES/$1.bad" ]; then cat "$RES/$1.bad"; else echo "not run"; fi
}

line() { printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$@"; }

# compare FS WHAT KEY AGAINST AGAINST_KEY LIMIT: a timed row against its reference;
# rows never run are left out
compare() {
    local fs=$1 what=$2 key=$3 against=$4 against_key=$5 limit=$6
    [ -e "$RES/$key" ] || [ -e "$RES/$key.bad" ] || return 0
    local mine theirs r
    mine=$(median "$key")
    theirs=$(median "$against_key")
    r=$(ratio "$mine" "$theirs" || true)
    line "$fs" "$what" "$(seconds "$mine" || status "$key")" "$against" \
        "$(seconds "$theirs" || status "$against_key")" "${r:+${r}x}" \
        "${limit:+<= ${limit}x}" "$(verdict "$r" "$limit")"
}

cheaper() { # KEY KEY: the one of the two with the smaller median
    local a b
    a=$(median "$1")
    b=$(median "$2")
    if [ -n "$a" ] && { [ -z "$b" ] || awk -v a="$a" -v b="$b" 'BEGIN { exit !(a <= b) }'; }; then
        echo "$1"
    else echo "$2"; fi
}

move_goal() { if [ "$1" = tmpfs ]; then echo 1.1; else echo 1.05; fi; }

rows_move() { # FS N
    local k
    k=$(short "$2")
    compare "$1" "move $k: ordwick-sift" "$1.move$2.sift" "list-order floor" "$1.move$2.sorted" \
        "$(move_goal "$1")"
    compare "$1" "move $k: ordwick-sift" "$1.move$2.sift" "readdir-order floor" "$1.move$2.floor" ""
    compare "$1" "move $k: Python os.rename" "$1.move$2.python" floor "$1.move$2.floor" ""
    compare "$1" "move $k: rsync --remove-source-files" "$1.move$2.rsync" floor "$1.move$2.floor" ""
    compare "$1" "move $k: shell mv -n loop" "$1.move$2.shell" floor "$1.move$2.floor" ""
    compare "$1" "overwrite $k, all clashing: ordwick-sift --overwrite" "$1.over$2.sift" \
        "floor (rename over)" "$1.over$2.floor" ""
    compare "$1" "overwrite $k, all clashing: ordwick-sift --overwrite" "$1.over$2.sift" \
        "safe floor (two looks, a rename, a look at the placed name)" "$1.over$2.safe" 1.1
    compare "$1" "overwrite $k, all clashing: Python os.replace loop" "$1.over$2.osreplace" \
        "safe floor (two looks, a rename, a look at the placed name)" "$1.over$2.safe" ""
    compare "$1" "overwrite $k, all clashing: ordwick-sift --overwrite" "$1.over$2.sift" \
        "Python os.replace loop (guards nothing)" "$1.over$2.osreplace" ""
}

rows_copy() { # FS N
    local k safe how
    k="$(short "$2") x $(($(copy_bytes "$2") / 1024)) KiB"
    safe=$(cheaper "$1.copy$2.tmpfile" "$1.copy$2.rename")
    how=${safe##*.}
    compare "$1" "copy $k: ordwick-sift --copy" "$1.copy$2.sift" floor "$1.copy$2.floor" 1.25
    compare "$1" "copy $k: ordwick-sift --copy" "$1.copy$2.sift" "safe floor ($how, the cheaper)" "$safe" 1.25
    compare "$1" "copy $k: safe floor, O_TMPFILE + linkat" "$1.copy$2.tmpfile" \
        "safe floor, temporary name + rename" "$1.copy$2.rename" ""
    compare "$1" "copy $k: Python shutil.copy2" "$1.copy$2.python" floor "$1.copy$2.floor" ""
    compare "$1" "copy $k: rsync -a" "$1.copy$2.rsync" floor "$1.copy$2.floor" ""
    compare "$1" "copy $k: shell cp -n loop" "$1.copy$2.shell" floor "$1.copy$2.floor" ""
}

rows_xdev() { # FS
    for n in ${XDEV_SIZES:-$SIZES}; do
        compare "$1" "cross-device move $(short "$n") x 16 KiB onto $1: ordwick-sift" "$1.xdev$n.sift" \
            floor "$1.xdev$n.floor" 1.1
    done
}

rows_photos() { # FS
    local what="$PHOTOS photos (3-6 MiB) onto $1"
    compare "$1" "copy $what: ordwick-sift --copy" "$1.pcopy.sift" floor "$1.pcopy.floor" 1.1
    compare "$1" "copy $what: ordwick-sift --copy" "$1.pcopy.sift" "shell cp -n loop" "$1.pcopy.shell" 1
    compare "$1" "copy $what: Python shutil.copy2" "$1.pcopy.python" floor "$1.pcopy.floor" ""
    compare "$1" "copy $what: rsync -a" "$1.pcopy.rsync" floor "$1.pcopy.floor" ""
    compare "$1" "move $what: ordwick-sift" "$1.pmove.sift" "durable floor (a sync a batch)" \
        "$1.pmove.durable" 1.1
    compare "$1" "move $what: ordwick-sift" "$1.pmove.sift" "floor (an fsync a file)" "$1.pmove.floor" ""
    compare "$1" "move $what: shell mv -n loop" "$1.pmove.shell" "durable floor (a sync a batch)" \
        "$1.pmove.durable" ""
    compare "$1" "move $what: ordwick-sift" "$1.pmove.sift" "shell mv -n loop" "$1.pmove.shell" 1
    compare "$1" "move $what: Python shutil.move" "$1.pmove.python" floor "$1.pmove.floor" ""
    compare "$1" "move $what: rsync --remove-source-files" "$1.pmove.rsync" floor "$1.pmove.floor" ""
}

# growth FS WHAT KEY REF_KEY REF_NAME SMALL LARGE: time at LARGE files over time at
# SMALL, beside the same growth of the reference (a floor shows the file system's own)
growth() {
    local fs=$1 what=$2 key=$3 ref=$4 ref_name=$5 small=$6 large=$7
    [ -e "$RES/${key/@/$large}" ] || return 0
    local mine theirs limit v
    mine=$(ratio "$(median "${key/@/$large}")" "$(median "${key/@/$small}")" || true)
    theirs=$(ratio "$(median "${ref/@/$large}")" "$(median "${ref/@/$small}")" || true)
    limit=$(awk -v a="$large" -v b="$small" 'BEGIN { print 1.1 * a / b }')
    v=$(verdict "$mine" "$limit")
    if [ "$v" = misses ] && [ -n "$theirs" ] && awk -v r="$theirs" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
        v="misses (the reference grows ${theirs}x)"
    fi
    line "$fs" "growth $(short "$small") -> $(short "$large"): $what" "${mine:+${mine}x}" "$ref_name" \
        "${theirs:+${theirs}x}" "$(ratio "$mine" "$theirs" | sed 's/$/x/' || true)" "<= ${limit}x" "$v"
}

rows_growth() { # FS
    local sizes small
    sizes=$(tr ' ' '\n' <<<"$SIZES" | sort -n)
    for large in $sizes; do
        if [ -n "${small:-}" ]; then
            growth "$1" "move, ordwick-sift" "$1.move@.sift" "$1.move@.floor" floor "$small" "$large"
            growth "$1" "overwrite, ordwick-sift" "$1.over@.sift" "$1.over@.floor" floor "$small" "$large"
            growth "$1" "copy, ordwick-sift" "$1.copy@.sift" "$1.copy@.floor" floor "$small" "$large"
            growth "$1" "cross-device move, ordwick-sift" "$1.xdev@.sift" "$1.xdev@.floor" floor "$small" "$large"
            growth "$1" 'listing "*.*"' "$1.list@.all" "$1.list@.floor" floor "$small" "$large"
            growth "$1" "window sift" "$1.win@.total" "$1.move@.sift" ordwick-sift "$small" "$large"
        fi
        small=$large
    done
}

memory() { # FS WHAT KEY N LIMIT_MB: the limit applies at a million files
    [ -e "$RES/$3" ] || return 0
    local kib limit=""
    [ "$4" -ge 1000000 ] && limit=$5
    kib=$(median "$3" 2)
    line "$1" "peak memory: $2 $(short "$4")" "$(megabytes "$kib" || status "$3")" "" "" "" \
        "${limit:+< $limit MB}" "$(verdict "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$limit")"
}

# timed FS WHAT KEY LIMIT_MS [AGAINST AGAINST_SECONDS]: a time of its own against a goal
# (a report without one), beside another figure where given
timed() {
    local mine
    mine=$(median "$3")
    line "$1" "$2" "$(seconds "$mine" || status "$3")" "${5:-}" "$(seconds "${6:-}" || true)" "" \
        "${4:+<= $4 ms}" "$(verdict "$mine" "$([ -n "$4" ] && awk -v l="$4" 'BEGIN { print l / 1000 }')")"
}

rows_window() { # FS
    local k
    for n in $SIZES; do
        k=$(short "$n")
        compare "$1" "window sift $k: Sorter" "$1.win$n.total" ordwick-sift "$1.move$n.sift" ""
        [ -e "$RES/$1.win$n.gap" ] || continue
        timed "$1" "window sift $k: longest stretch without painting" "$1.win$n.gap" ""
        timed "$1" "window $k: opening Dir1 (File1 lists, no painting)" "$1.win$n.list" ""
    done
}

rows_mask() { # FS: the median key and the slowest; the goal is for a folder of a million
    local kind key masks slowest limit=""
    [ "${MASK_FILES:-0}" -ge 1000000 ] && limit=50
    for kind in jpg all; do
        key="$1.mask.$kind"
        [ -e "$RES/$key" ] || continue
        masks='"*.jp" <-> "*.jpg"'
        [ $kind = all ] && masks='"*.*" <-> "*.*g"'
        slowest=$([ -e "$RES/$key.bad" ] || sort -g "$RES/$key" | tail -n 1)
        timed "$1" "mask keystroke, folder of $(short "$MASK_FILES"), $masks: until File1 painted" "$key" \
            "$limit" "slowest key" "$slowest"
    done
}

rows_bigfile() { # one 4 GiB file from the temporary folder onto a tmpfs of its own
    # Throughput at least 0.95 x cp's is a time at most 1/0.95 = 1.053 x cp's.
    compare tmpfs "one 4 GiB file copied to tmpfs: ordwick-sift --copy" big.sift cp big.cp 1.053
    compare tmpfs "one 4 GiB file copied to tmpfs: window Sift" big.win.total cp big.cp ""
    [ -e "$RES/big.win.gap" ] || return 0
    timed tmpfs "window copy of one 4 GiB file to tmpfs: longest stretch without painting" big.win.gap 50
}

rows_slowcard() { # one file from the temporary folder onto faultfs writing at SLOW_RATE
    [ -e "$RES/slow.cp" ] || [ -e "$RES/slow.cp.bad" ] || return 0
    local fs="slow, $((SLOW_RATE / 1000000)) MB/s" what="one $((SLOW_BYTES >> 20)) MiB file"
    compare "$fs" "$what copied: ordwick-sift --copy" slow.sift cp slow.cp 1.053
    compare "$fs" "$what copied: window Sift" slow.win.total cp slow.cp 1.053
    timed "$fs" "window copy of $what: longest stretch without painting" slow.win.gap 50
    compare "$fs" "$what moved (synced): window Sift" slow.wmove.total mv slow.mv 1.053
    timed "$fs" "window move of $what: longest stretch without painting" slow.wmove.gap 50
}

rows_list() { # FS
    for n in $SIZES; do
        compare "$1" "listing $(short "$n") \"*.*\": listFolderFiles" "$1.list$n.all" "readdir floor" "$1.list$n.floor" 2
        compare "$1" "listing $(short "$n") \"*.jpg;*.png\": listFolderFiles" "$1.list$n.img" "readdir floor" "$1.list$n.floor" 2
    done
}

# syscall_row FS OPERATION PROGRAM KEY: calls per file from strace -c, with the calls
# made at least once per two files
syscall_row() {
    local file="$RES/$4.strace"
    [ -s "$file" ] || return 0
    awk -v fs="$1" -v op="$2" -v prog="$3" -v n="$SYSCALL_FILES" '
        $1 ~ /^[0-9.]+$/ && $NF != "total" {
            calls = $4; errors = NF == 6 ? $5 : 0; name = $NF
            total += calls
            if (calls >= n / 2)
                list = list sprintf("%s%s %.1f%s", list == "" ? "" : ", ", name, calls / n,
                                    errors >= n / 2 ? sprintf(" (%.1f refused)", errors / n) : "")
        }
        END { printf "| %s | %s | %s | %.1f | %s |\n", fs, op, prog, total / n, list }' "$file"
}

rows_syscalls() { # FS
    syscall_row "$1" move ordwick-sift "$1.sys.move.sift"
    syscall_row "$1" move floor "$1.sys.move.floor"
    syscall_row "$1" "overwrite, name taken" ordwick-sift "$1.sys.over.sift"
    syscall_row "$1" "overwrite, name taken" floor "$1.sys.over.floor"
    syscall_row "$1" copy ordwick-sift "$1.sys.copy.sift"
    syscall_row "$1" copy floor "$1.sys.copy.floor"
    syscall_row "$1" copy "safe floor, O_TMPFILE + linkat" "$1.sys.copy.tmpfile"
    syscall_row "$1" copy "safe floor, temporary name + rename" "$1.sys.copy.rename"
    syscall_row "$1" "cross-device move" ordwick-sift "$1.sys.xdev.sift"
    syscall_row "$1" "cross-device move" floor "$1.sys.xdev.floor"
}

{
    echo
    echo "Medians of $RUNS runs after a warm-up; $MACHINE."
    echo "File systems: ${FS_LIST[*]}: $WHERE."
    loops="at $(short "$SMALLEST") files and on the photos only"
    [ "$SMALLEST" -le 10000 ] || loops="on the photos only"
    echo "Peers (Python, rsync, shell loops) run $REFERENCE_RUNS times, no warm-up; shell loops $loops."
    echo
    line "file system" row median against median ratio goal verdict
    line --- --- --- --- --- --- --- ---
    for fs in "${FS_LIST[@]}"; do
        for n in $SIZES; do
            rows_move "$fs" "$n"
            rows_copy "$fs" "$n"
        done
        rows_xdev "$fs"
        rows_photos "$fs"
        rows_growth "$fs"
        for n in $SIZES; do
            memory "$fs" "ordwick-sift, move" "$fs.move$n.sift" "$n" 64
            memory "$fs" "window sift" "$fs.win$n.mem" "$n" 300
        done
        rows_list "$fs"
        rows_window "$fs"
        rows_mask "$fs"
    done
    rows_bigfile
    rows_slowcard
    if wants syscalls; then
        echo
        echo "System calls per file, strace -f -c at $SYSCALL_FILES files (start-up included, about 0.1 a file)."
        echo
        echo "| file system | operation | program | calls per file | calls made at least every other file (per file) |"
        echo "| --- | --- | --- | --- | --- |"
        for fs in "${FS_LIST[@]}"; do rows_syscalls "$fs"; done
    fi
}
