# What bench/run and bench/table.sh both use.

wants() { [[ " $ROWS " == *" $1 "* ]]; }
short() { awk -v n="$1" 'BEGIN { print (n >= 1000000 ? n / 1000000 "M" : n / 1000 "k") }'; }

# The bytes of each copied file: 16 KiB, 1 KiB at a million files (16 GB would not fit
# a tmpfs twice).
copy_bytes() { if [ "$1" -ge 1000000 ]; then echo 1024; else echo 16384; fi; }
