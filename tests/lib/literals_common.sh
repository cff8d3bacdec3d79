# shellcheck shell=bash
# The start of the cquote_add_literals tests (tests/cmake/literals_*.sh CMAKE
# CQUOTE_EMBED SOURCE_DIR), sourced by them: the arguments as cmake, embed
# and source_dir, the checks of checks.sh, and the work folder.
# shellcheck disable=SC2034 # the variables are used by the sourcing scripts
cmake=$1
embed=$2
source_dir=$(cd "$3" && pwd)
# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work_folder
