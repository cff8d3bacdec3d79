# shellcheck shell=bash
# The start of the tests that check what a small test tool writes against
# another program's reading of it (tests/embed/sha256_files.sh against
# sha256sum, tests/embed/manifest_json.sh against Python's json), sourced by
# them as `. tool_common.sh TOOL PROGRAM KIB`: TOOL's absolute path as $tool,
# the checks of checks.sh, a skip (status 77) where PROGRAM is not installed,
# and a work folder that is the current folder, where no file written may
# pass KIB KiB.
# shellcheck disable=SC2034 # tool is used by the sourcing scripts
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

if ! command -v "$2" >/dev/null; then
    echo "SKIP: $2 is not installed"
    exit 77
fi
make_work_folder
cd "$work" || exit 1
ulimit -f "$3"
