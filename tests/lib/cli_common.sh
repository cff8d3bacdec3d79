# shellcheck shell=bash
# What the command-line tests of cquote share, sourced by each of them
# (tests/cli/*.sh): the program to run and its launcher, a folder to work in,
# what differs between platforms, and a few fixtures and helpers.
#
# Usage of a test: cli/NAME.sh PROGRAM [LAUNCHER...]
# LAUNCHER, when given, runs the program (for example an emulator).
# lines VAR assigns VAR by name, which shellcheck does not see.
# shellcheck disable=SC2034 # the variables are used by the sourcing scripts
# lib_dir: this folder, where the tests' helper programs are.
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/checks.sh
. "$lib_dir/checks.sh"

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
launcher=("$@")

make_work_folder
cd "$work" || exit 1

# ---------------------------------------------------------------------------
# What differs between platforms, in one place. On Windows, standard input,
# standard output and both files are in text mode: a CR LF pair is read as a
# line feed, every line feed written becomes CR LF, and input from a file or
# a pipe ends at a byte 0x1A. Wine also hands the program its own path, in
# Windows form, as argument 0.
case "$program" in
*.exe) windows=1 ;;
*) windows=0 ;;
esac
if [ "$windows" = 1 ]; then
    eol=$'\r\n'                            # every line written ends in CR LF
    crlf_literals=('"a\n"' '"b"')          # CR LF is read as a line feed
    ctrl_z_literals=('"a"')                 # input ends at 0x1A
    # Argument 0 as the program sees it: Wine's drive Z: is the Unix root,
    # named here without asking a Wine process (winepath), whose answer did
    # not match the program's in one run on a loaded machine.
    invoked() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
    folder_error="Permission denied"        # opening a folder as a file
    stdin_folder_error="Invalid argument"   # reading a folder as standard input
else
    eol=$'\n'
    crlf_literals=('"a\r"' '"\n"' '"b"')
    ctrl_z_literals=($'"a\x1ab\\n"' '""')
    invoked() { printf '%s' "$1"; }
    folder_error="Is a directory"
    stdin_folder_error="Is a directory"
fi
# ---------------------------------------------------------------------------

# lines VAR TEXT...: sets VAR to the TEXTs, each as one line ending in the
# platform's line end.
lines() {
    local var=$1 line joined=""
    shift
    for line in "$@"; do joined+=$line$eol; done
    printf -v "$var" '%s' "$joined"
}

# expect_file NAME FILE CONTENT: FILE holds exactly CONTENT.
expect_file() {
    if holds "$2" "$3"; then
        pass
    else
        fail "$1: $2 does not hold what was expected:"
        differs "$2" "$3" "$2"
    fi
}

expect_absent() {
    if [ -e "$2" ]; then fail "$1: $2 was created"; else pass; fi
}

usage() {
    lines usage_text "Usage: $1 [infile] [outfile]" \
        $'\tIf [infile] is not specified stdin is used.' \
        $'\tIf [outfile] is not specified stdout is used.'
}

name=$(basename "$program")
usage "$(invoked "$program")"
printf 'one "two"\n\tthree\n' >text
lines text_literals '"one \"two\"\n"' '"\tthree\n"' '""'


# make_large: writes the file large, megabytes of text, many blocks.
make_large() { head -c 3000000 /dev/zero | tr '\0' 'x' | fold -w 70 >large; }
