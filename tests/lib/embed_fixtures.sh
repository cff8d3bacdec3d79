#!/usr/bin/env bash
# Writes the round-trip fixtures into the folder DIR, and beside them the
# inputs that cquote-embed splits: long lines, lines of nothing but escapes,
# many short lines, and the bytes a text-mode read would change. The
# round-trip program's path comes in CQUOTE_ROUND_TRIP_FIXTURES.
#
# Usage: embed_fixtures.sh DIR
set -u
dir=$1
"$CQUOTE_ROUND_TRIP_FIXTURES" "$dir" || exit 1
letters() { head -c "$1" /dev/zero | tr '\0' "${2:-a}"; }
letters 20000 >"$dir/line_20000"
letters $((1024 * 1024)) >"$dir/line_1mib"
{
    letters 30000 "\\\\"
    printf '\n'
    # shellcheck disable=SC1003 # a backslash, quoted
    for _ in $(seq 5000); do printf '"\t\v'\''\\'; done
    printf '\r\n'
    letters 16379
    printf '"\n'
} >"$dir/escapes_only"
for i in $(seq 8334); do printf 'line %05d\n' "$i"; done | head -c 100000 >"$dir/short_lines"
printf 'a\r\nb\rc\x1a d\0e\r\n' >"$dir/text_mode_bytes"
