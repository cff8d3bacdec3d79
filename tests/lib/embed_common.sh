# shellcheck shell=bash
# The start of cquote-embed's include-file tests (tests/embed/*.sh
# CQUOTE_EMBED ...), sourced by them: the program as embed (and as program,
# for run and expect), the checks of checks.sh, a work folder that is the
# current folder (a tmpfs mounted at $mounted is unmounted when the script
# ends), and a few helpers. The remaining arguments are left in "$@".
# shellcheck disable=SC2034 # the variables are used by the sourcing scripts
embed=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

make_work_folder
cleanup() {
    if [ -n "${mounted:-}" ]; then
        umount "$mounted" 2>/dev/null
    fi
    end_work_folder
}
trap cleanup EXIT
cd "$work" || exit 1

program=$embed
launcher=()
limit=16380

# letters N [BYTE]: N bytes of 'a' (or BYTE).
letters() { head -c "$1" /dev/zero | tr '\0' "${2:-a}"; }

# no_temporary DIR: DIR holds no temporary of cquote-embed.
no_temporary() { ! compgen -G "$1/.*.tmp??????" >/dev/null; }
