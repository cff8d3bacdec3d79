# shellcheck shell=bash
# shellcheck disable=SC2154 # embed and log: set by embed_resources_common.sh
# What the tests of cquote-embed's object mode (tests/embed/resources_objects*.sh)
# share, sourced by them after embed_resources_common.sh and dump_listing.sh:
#
# object_inputs BIG_BYTES: the library's files in in/: an empty file, one
# byte, 16,379 bytes (a literal row's width), in/folder/random.bin of
# BIG_BYTES random bytes and a text file, in/folder/lines.txt; five in all,
# as read_back counts them.
object_inputs() {
    mkdir -p in/folder
    : >in/empty
    printf 'x' >in/one
    head -c 16379 /dev/urandom >in/row.bin
    head -c "$1" /dev/urandom >in/folder/random.bin
    seq 1 20000 >in/folder/lines.txt
}

# generate_objects OUT OPTION...: the library "fixtures" of in/ in OUT, in
# object mode; what cquote-embed says is in $log.
generate_objects() {
    local out=$1
    shift
    "$embed" --resources fixtures --objects --base in --output-dir "$out" "$@" in >"$log" 2>&1
}

# read_back FOLDER: FOLDER/listing names every resource of in/, each of
# which FOLDER/POSITION holds.
read_back() { listed_bytes "$1/listing" "$1" in 5; }

# run_dump FOLDER COMMAND...: COMMAND (a dump program, or anything that
# takes "dump FOLDER" as it does) writes into FOLDER, and its listing into
# FOLDER/listing.
run_dump() {
    local folder=$1
    shift
    "$@" dump "$folder" >"$folder/listing" 2>"$log" || {
        fail "$folder: the program fails: $(head -n 5 "$log")"
        return 1
    }
}
