# shellcheck shell=bash
# Counting checks for the test scripts, sourced by them:
# check NAME COMMAND... passes when COMMAND succeeds, fail and skip report
# with a reason, and finish prints the counts and gives the script's status.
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
check() {
    local label=$1
    shift
    if "$@"; then passed=$((passed + 1)); else fail "$label"; fi
}
finish() {
    echo "$passed passed, $failed failed, $skipped skipped"
    [ "$failed" = 0 ]
}
