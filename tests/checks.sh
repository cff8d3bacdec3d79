# shellcheck shell=bash
# Counting checks for the test scripts, sourced by them:
# check NAME COMMAND... passes when COMMAND succeeds, fail and skip report
# with a reason, and finish prints the counts and gives the script's status.
#
# For the scripts that run the program: run ARG... runs "$program" (through
# the "${launcher[@]}" the script sets, an emulator or nothing) with standard
# input from $stdin (/dev/null unless set), and leaves standard output in the
# file out, standard error in err and the exit status in $status; expect
# checks them.
passed=0
failed=0
skipped=0
fail() {
    failed=$((failed + 1))
    echo "FAIL: $*"
}
skip() {
    skipped=$((skipped + 1))
    echo "SKIP: $*"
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
make_work_folder() {
    work=$(mktemp -d)
    trap 'if [ -n "${CQUOTE_KEEP_WORK:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi' EXIT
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

# expect NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR: checks the last run.
expect() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    local ok=1
    if [ "$status" != "$want_status" ]; then
        fail "$name: exit status $status, expected $want_status; standard error: $(cat err)"
        ok=0
    fi
    if ! holds out "$want_out"; then
        fail "$name: standard output differs:"
        od -c out | head -n 8
        ok=0
    fi
    if [ "$status" = "$want_status" ] && ! holds err "$want_err"; then
        fail "$name: standard error was: $(cat err)"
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
