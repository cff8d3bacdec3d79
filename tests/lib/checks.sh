# shellcheck shell=bash
# Counting checks for the test scripts, sourced by them:
# check NAME COMMAND... passes when COMMAND succeeds, fail and skip report
# with a reason, and finish prints the counts and gives the script's status.
# Rows that run in parallel (run_row, wait_rows) count with the same
# functions.
#
# A table of cases is a function that checks one case, called once a row,
# one call a line:
#     same_file() { ...; }
#     same_file 'a.txt'  './a.txt'
#     same_file 'a.txt'  '.\a.txt'
# Its cells are the shell's own words, so that any byte, "|" and spaces at
# either end can be written, and nothing the case runs can read the next
# row.
#
# For the scripts that run the program: run ARG... runs "$program" (through
# the "${launcher[@]}" the script sets, an emulator or nothing) with standard
# input from $stdin (/dev/null unless set), and leaves standard output in the
# file out, standard error in err and the exit status in $status; expect
# checks them.
passed=0
failed=0
skipped=0
# Within a row, each report names the row.
row=""
fail() {
    failed=$((failed + 1))
    echo "FAIL: ${row:+$row: }$*"
}
skip() {
    skipped=$((skipped + 1))
    echo "SKIP: ${row:+$row: }$*"
}
pass() { passed=$((passed + 1)); }
check() {
    local label=$1
    shift
    if "$@"; then pass; else fail "$label"; fi
}
finish() {
    echo "$passed passed, $failed failed, $skipped skipped"
    [ "$failed" = 0 ]
}


# make_work_folder: makes the script's work folder, $work, which is removed
# when the script exits, or kept and named when CQUOTE_KEEP_WORK is set.
# $log, the file that step and fails_naming keep a command's output in, is
# in it.
# A script that sets a trap of its own on EXIT calls end_work_folder in it.
make_work_folder() {
    work=$(mktemp -d)
    log=$work/log
    trap end_work_folder EXIT
}
end_work_folder() {
    stop_wine_server
    if [ -n "${CQUOTE_KEEP_WORK:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}

# make_wine_prefix: a 64-bit Wine prefix of the script's own, $work/wine,
# made now (wineboot's status), with one wineserver for all of the script's
# runs, which start faster so; end_work_folder stops it.
make_wine_prefix() {
    export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
    wineserver -p >/dev/null 2>&1
    wineboot -i
}

# stop_wine_server: stops the wineserver of the work folder's Wine prefix,
# $work/wine, if there is one, and waits for it to end, before the folder
# is removed. Wine finds a prefix's server by the prefix folder's inode,
# which the system gives again once the folder is gone: a server still
# running then would take the programs of another test's new prefix, and
# drop them when it ends ("recvmsg: Connection reset by peer").
stop_wine_server() {
    [ -d "$work/wine" ] && command -v wineserver >/dev/null || return 0
    WINEPREFIX=$work/wine wineserver -k >/dev/null 2>&1
    WINEPREFIX=$work/wine wineserver -w >/dev/null 2>&1
    return 0
}

# run_row NAME FUNCTION ARGUMENT...: runs FUNCTION ARGUMENT... in the
# background (a subshell) where $row is NAME and $log is $work/NAME.log.
# Its checks count once wait_rows has waited for it; what it prints,
# failures and skips included, is printed then, apart from the other rows'.
run_row() {
    mkdir -p "$work/rows"
    in_row "$@" >"$work/rows/$1" 2>&1 &
}
in_row() {
    local row=$1 log=$work/$1.log passed=0 failed=0 skipped=0
    shift
    "$@"
    echo "row counted: $passed $failed $skipped"
}

# wait_rows: waits for every row, prints what each printed and adds its
# counts. A row that ended before its end (an exit) is a failure.
wait_rows() {
    local file line counted counts
    wait
    for file in "$work"/rows/*; do
        [ -f "$file" ] || continue
        counted=""
        while IFS= read -r line; do
            case $line in
            "row counted: "*)
                read -ra counts <<<"${line#row counted: }"
                passed=$((passed + counts[0]))
                failed=$((failed + counts[1]))
                skipped=$((skipped + counts[2]))
                counted=1
                ;;
            *) printf '%s\n' "$line" ;;
            esac
        done <"$file"
        [ -n "$counted" ] || fail "row $(basename "$file") ended before its end"
        rm "$file"
    done
}

# step LABEL COMMAND...: a check that COMMAND succeeds, its output in $log;
# a failure is reported with the end of that output, and returns 1, so that
# what needs the step's work can stop.
step() {
    local label=$1
    shift
    if "$@" >"$log" 2>&1; then
        pass
        return 0
    fi
    fail "$label:"
    tail -n 20 "$log"
    return 1
}

# fails_naming LABEL TEXT COMMAND...: COMMAND fails, and its output, kept in
# $log, holds TEXT (CMake wraps its messages: the lines are joined first).
fails_naming() {
    local label=$1 text=$2
    shift 2
    if "$@" >"$log" 2>&1; then
        fail "$label: succeeded"
    elif tr -s ' \n' '  ' <"$log" | grep -qF -- "$text"; then
        pass
    else
        fail "$label: the message does not name $text:"
        tail -n 20 "$log"
    fi
}

stdin=/dev/null
run() {
    # shellcheck disable=SC2154 # the sourcing script sets launcher and program
    "${launcher[@]}" "$program" "$@" <"$stdin" >out 2>err
    status=$?
}

# convert_fixtures CQUOTE WRITER IN INC: WRITER writes the round-trip
# fixtures into the folder IN; CQUOTE converts each into INC/NAME.inc, and
# names lists them. Ends the script at the first failed conversion.
convert_fixtures() {
    local cquote=$1 writer=$2 in=$3 inc=$4 path name
    "$writer" "$in" || exit 1
    names=()
    for path in "$in"/*; do
        name=$(basename "$path")
        if ! "$cquote" "$path" "$inc/$name.inc"; then
            fail "cquote could not convert $name"
            exit 1
        fi
        names+=("$name")
    done
}

# holds FILE TEXT: FILE holds exactly TEXT.
holds() { [ -f "$1" ] && [ "$(cat "$1"; echo .)" = "$2." ]; }

# differs LABEL EXPECTED FILE: prints diff -u of the text EXPECTED against
# FILE's bytes, labelled "expected LABEL" and "LABEL"; a byte that is not
# text shows as it is (--text), and a missing line end at either's end is
# named.
differs() {
    diff -u --text --label "expected $1" --label "$1" <(printf '%s' "$2") "$3" | head -n 60
}

# expect NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR: checks the last run.
# Output that differs is shown as a diff -u of the expected text against the
# actual.
expect() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    local ok=1
    if [ "$status" != "$want_status" ]; then
        fail "$name: exit status $status, expected $want_status; standard error: $(cat err)"
        ok=0
    fi
    if ! holds out "$want_out"; then
        fail "$name: standard output differs:"
        differs "standard output" "$want_out" out
        ok=0
    fi
    if [ "$status" = "$want_status" ] && ! holds err "$want_err"; then
        fail "$name: standard error differs:"
        differs "standard error" "$want_err" err
        ok=0
    fi
    [ "$ok" = 1 ] && pass
}

# cmake_generators single|multi: sets generators to the CMake generators to
# build with here: Unix Makefiles, and Ninja (with "multi", Ninja
# Multi-Config too) when ninja is installed, else a skip says so.
cmake_generators() {
    generators=("Unix Makefiles")
    if ! command -v ninja >/dev/null; then
        skip "ninja is not installed"
    elif [ "$1" = multi ]; then
        generators+=(Ninja "Ninja Multi-Config")
    else
        generators+=(Ninja)
    fi
}
