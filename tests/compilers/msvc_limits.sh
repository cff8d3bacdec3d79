#!/usr/bin/env bash
# msvc_limits, the measure of MSVC's literal limits that the include-file and
# resource-library tests rely on: it must find an over-long literal and an
# over-long joined string, name the line, and not be misled by quotes in
# comments, character literals, escapes or header names.
#
# Usage: msvc_limits.sh MSVC_LIMITS
set -u

limits=$1

. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
cd "$work" || exit 1

# letters N: N bytes of 'a'.
letters() { head -c "$1" /dev/zero | tr '\0' a; }

# measured NAME FILE EXPECTED: the figures msvc_limits prints for FILE.
measured() {
    local got
    got=$("$limits" "$2")
    if [ "$got" != "$2: $3" ]; then
        fail "$1: printed '$got', expected '$2: $3'"
        return
    fi
    pass
}

# verdict NAME STATUS EXPECTED_OUTPUT ARG...: a check's exit status and output.
verdict() {
    local name=$1 want_status=$2 want=$3 got status
    shift 3
    got=$("$limits" "$@")
    status=$?
    if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
        fail "$name: status $status, output '$got'; expected $want_status, '$want'"
        return
    fi
    pass
}

# Quotes that open no literal: in comments, character literals, escapes, a
# header name, a digit separator; a splice inside a literal; prefixes.
{
    printf '%s\n' '// a " in a line comment' '/* and " in a block */'
    printf '%s\n' "#include \"header name.h\"" "char q = '\"', e = '\\\\', s = '\\'';"
    printf '%s\n' "int million = 1'000'000;"
    printf '%s\n' 'const char *a = "x\"y" /* " */ "\\\\";'
    # shellcheck disable=SC1003 # a backslash that ends a line, not an escape
    printf '%s\n' 'const char *b = u8"b\' 'c" "\x41\101\n";'
    printf '%s\n' 'const wchar_t *w = L"wide";' 'const char *r = R"d(")d";'
} >quotes.c
# a: x"y and two backslashes (6 bytes with the NUL); b, spliced over lines 7
# and 8: b, c, A, A, LF (6); w: 5 units of 2 bytes; r: one " (2).
measured "quotes outside literals" quotes.c \
    "6 literals, longest 10 characters (line 8); 4 joined strings, longest 10 bytes (line 9)"

# Over the literal limit by one character, and at it.
{
    echo 'static const char at[] ='
    printf '"%s"\n;\n' "$(letters 16380)"
    echo 'static const char over[] ='
    printf '"%s\\n"\n;\n' "$(letters 16379)"
} >literal.c
verdict "a literal over the limit" 1 \
    "literal.c:5: literal of 16381 characters between its quotes, above 16380" \
    --max-literal 16380 literal.c
verdict "a literal at the limit" 0 "" --max-literal 16381 literal.c

# Joined strings: pieces within the literal limit whose join is over the
# joined limit, and a comment and a line end between pieces that still join;
# a directive line ends a join.
{
    echo 'static const char joined[] ='
    for _ in 1 2 3 4; do printf '"%s" /* " */\n' "$(letters 16384)"; done
    echo ';'
    echo 'static const char apart[] = "a"'
    echo '#define SPLIT 1'
    echo '"b";'
} >joined.c
verdict "a joined string over the limit" 1 \
    "joined.c:2: joined string of 65537 bytes with its NUL, above 65536" \
    --max-literal 16384 --max-joined 65536 joined.c
verdict "a joined string at the limit" 0 "" --max-joined 65537 joined.c
measured "a directive ends a join" joined.c \
    "6 literals, longest 16384 characters (line 2); 3 joined strings, longest 65537 bytes (line 2)"

# Escapes count one byte each in the joined string, two characters each
# between the quotes.
{
    printf '"'
    for _ in $(seq 8191); do printf '\\"'; done
    printf '"\n'
} >escapes.c
measured "escapes" escapes.c \
    "1 literals, longest 16382 characters (line 1); 1 joined strings, longest 8192 bytes (line 1)"

# The first violation in each file; a literal left open is an error.
verdict "two files" 1 "$(printf '%s\n' \
    "literal.c:2: literal of 16380 characters between its quotes, above 100" \
    "joined.c:2: literal of 16384 characters between its quotes, above 100")" \
    --max-literal 100 -- literal.c joined.c
printf '"open\n' >open.c
verdict "a literal left open" 2 "" open.c 2>/dev/null
verdict "no file" 2 "" --max-literal 5 2>/dev/null

finish
