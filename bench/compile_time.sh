#!/usr/bin/env bash
# Compile time and peak memory of cquote's output, against C23 #embed and
# against a hex-array initializer of the same bytes, with every installed
# compiler among gcc, g++, clang, clang++, clang-19 and clang++-19.
#
# Usage: bench/compile_time.sh PATH_TO_CQUOTE [SIZE_MIB]
#
# Makes SIZE_MIB MiB (default 8) of text from bench/seed.txt, converts it with
# cquote, and writes the same bytes as a hex array ({0x54, 0x68, ...}) with
# od and awk. Each is compiled as the initializer of a static array (-O2, -c),
# as C by the C compilers and as C++ by the C++ compilers, and so is
# "#embed" of the text itself where the compiler has it (clang 19 has it in C
# and, as an extension, in C++). The script prints a Markdown table of the
# wall time and peak resident memory of each compile, with the ratios to
# cquote's.
#
# A second table, for the C++ compilers, looks at where clang++'s memory goes:
# the array initialized from cquote's literals, from the same bytes as one
# single literal, and a std::string_view bound to the literals (through a
# reference, so that no array is initialized from them), all three with
# -std=c++17.
#
# It builds nothing and needs GNU time (/usr/bin/time).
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

# The three forms, each the initializer of the same array.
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
cat >"$work/embed.c" <<'C'
static const char text[] = {
#embed "text"
};
const char *embedded_text(void) { return text; }
C
# The same bytes as one literal: the quotes between the lines dropped.
awk 'NR > 1 { sub(/^"/, "") } { sub(/"$/, ""); printf "%s", $0 } END { print "\"" }' \
    "$work/text.inc" >"$work/single.inc"
sed 's/text\.inc/single.inc/' "$work/literals.c" >"$work/single.c"
cat >"$work/view.cc" <<'C'
#include <cstddef>
#include <string_view>
template <std::size_t n> constexpr std::string_view literal_view(const char (&s)[n]) {
    return {s, n - 1};
}
constexpr std::string_view text = literal_view(
#include "text.inc"
);
const char *embedded_text() { return text.data(); }
C
printf 'x' >"$work/probe"
printf 'static const char probe[] = {\n#embed "probe"\n};\nconst char *p = probe;\n' \
    >"$work/probe.c"

# measure COMPILER SOURCE LANGUAGE [OPTION]: prints "seconds peak_kib" of one
# compile.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" \
        "$1" -x "$3" ${4:+"$4"} -O2 -w -c -I"$work" -o "$work/out.o" "$2"
    cat "$work/time"
}

# cell SECONDS KIB [BASE_SECONDS BASE_KIB]: one cell of the table.
cell() {
    awk -v s="$1" -v k="$2" -v bs="${3:-}" -v bk="${4:-}" 'BEGIN {
        printf "%.2f s, %d MiB", s, k / 1024
        if (bs != "") printf " (%.1f×, %.1f×)", s / bs, k / bk
    }'
}

echo "text: $size_mib MiB; cquote output $(stat -c %s "$work/text.inc") bytes," \
    "hex array $(stat -c %s "$work/text.hex") bytes; -O2 -c; in brackets: time and memory" \
    "over cquote's"
echo
echo "| compiler | cquote's literals | #embed | hex array |"
echo "|---|---|---|---|"
for pair in "gcc c" "g++ c++" "clang c" "clang++ c++" "clang-19 c" "clang++-19 c++"; do
    read -r compiler language <<<"$pair"
    command -v "$compiler" >/dev/null || continue
    version=$("$compiler" -dumpversion)
    read -r lit_s lit_kib <<<"$(measure "$compiler" "$work/literals.c" "$language")"
    embed="no #embed"
    if "$compiler" -x "$language" -w -c -I"$work" -o "$work/probe.o" "$work/probe.c" 2>/dev/null; then
        read -r embed_s embed_kib <<<"$(measure "$compiler" "$work/embed.c" "$language")"
        embed=$(cell "$embed_s" "$embed_kib" "$lit_s" "$lit_kib")
    fi
    read -r hex_s hex_kib <<<"$(measure "$compiler" "$work/hex.c" "$language")"
    echo "| $compiler $version ($language) | $(cell "$lit_s" "$lit_kib") | $embed |" \
        "$(cell "$hex_s" "$hex_kib" "$lit_s" "$lit_kib") |"
done

echo
echo "| C++ compiler | array from the literals | array from one literal | string_view of the literals |"
echo "|---|---|---|---|"
for compiler in g++ clang++ clang++-19; do
    command -v "$compiler" >/dev/null || continue
    row="| $compiler $("$compiler" -dumpversion) |"
    for source in literals.c single.c view.cc; do
        read -r seconds kib <<<"$(measure "$compiler" "$work/$source" c++ -std=c++17)"
        row+=" $(cell "$seconds" "$kib") |"
    done
    echo "$row"
done
