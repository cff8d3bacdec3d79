#!/usr/bin/env bash
# Compile time and peak memory of gcc and g++ on cquote's output, against a
# hex-array initializer of the same bytes.
#
# Usage: bench/compile_time.sh PATH_TO_CQUOTE [SIZE_MIB]
#
# Makes SIZE_MIB MiB (default 8) of text from bench/seed.txt, converts it with
# cquote, and writes the same bytes as a hex array ({0x54, 0x68, ...}) with
# od and awk. Each is compiled as the initializer of a static array, as C by
# gcc and as C++ by g++ (-O2, -c), and the script prints the wall time and
# peak resident memory of each compile and the ratios hex / cquote. It
# builds nothing and needs GNU time (/usr/bin/time).
set -eu

cquote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size_mib=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-compile.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$here/corpus.sh"
make_corpus "$work/text" $((size_mib * 1024 * 1024))

"$cquote" "$work/text" "$work/text.inc"
od -An -v -tx1 "$work/text" | awk '{ for (i = 1; i <= NF; i++) printf "0x%s,", $i; print "" }' \
    >"$work/text.hex"

cat >"$work/literals.c" <<'C'
static const char text[] =
#include "text.inc"
;
const char *embedded_text(void) { return text; }
C
cat >"$work/hex.c" <<'C'
static const char text[] = {
#include "text.hex"
};
const char *embedded_text(void) { return text; }
C

# measure COMPILER SOURCE LANGUAGE: prints "seconds peak_kib" of one compile.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$1" -x "$3" -O2 -w -c -I"$work" -o "$work/out.o" "$2"
    cat "$work/time"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "text: $size_mib MiB; cquote output $(stat -c %s "$work/text.inc") bytes," \
    "hex array $(stat -c %s "$work/text.hex") bytes"
for pair in "gcc c" "g++ c++"; do
    read -r compiler language <<<"$pair"
    read -r lit_s lit_kib <<<"$(measure "$compiler" "$work/literals.c" "$language")"
    read -r hex_s hex_kib <<<"$(measure "$compiler" "$work/hex.c" "$language")"
    printf '%-4s cquote %6ss %7s MiB   hex array %6ss %7s MiB   ratio: time %s, memory %s\n' \
        "$compiler" "$lit_s" "$((lit_kib / 1024))" "$hex_s" "$((hex_kib / 1024))" \
        "$(ratio "$hex_s" "$lit_s")" "$(ratio "$hex_kib" "$lit_kib")"
done
