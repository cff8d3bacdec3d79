# shellcheck shell=bash
# The round trip through real compilers, sourced by compilers/round_trip.sh
# (for cquote) and compilers/embed_round_trip.sh (for cquote-embed) with
# the arguments CONVERTER FIXTURE_WRITER: every fixture FIXTURE_WRITER
# writes is converted by CONVERTER, included in one C program as a string,
# compiled by each installed C and C++ compiler in several language modes,
# and the program's output (each string, sizeof - 1 bytes, written in
# binary) is compared with the fixture byte for byte. A compiler that is not
# installed is skipped.
cquote=$1
fixture_writer=$2

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work_folder
mkdir "$work/in" "$work/inc"

convert_fixtures "$cquote" "$fixture_writer" "$work/in" "$work/inc"

# One program holds every fixture; its argument is the folder to write them to.
program=$work/round_trip.c
{
    echo '#include <stdio.h>'
    echo '#include <string.h>'
    for i in "${!names[@]}"; do
        printf 'static const char text_%d[] =\n#include "%s.inc"\n;\n' "$i" "${names[$i]}"
    done
    echo 'struct fixture { const char *name; const char *text; size_t size; };'
    echo 'static const struct fixture fixtures[] = {'
    for i in "${!names[@]}"; do
        printf '    {"%s", text_%d, sizeof text_%d - 1},\n' "${names[$i]}" "$i" "$i"
    done
    cat <<'C'
};

int main(int argc, char **argv) {
    char path[4096];
    size_t i;
    if (argc != 2) return 2;
    for (i = 0; i < sizeof fixtures / sizeof fixtures[0]; ++i) {
        FILE *file;
        snprintf(path, sizeof path, "%s/%s", argv[1], fixtures[i].name);
        file = fopen(path, "wb");
        if (file == NULL || fwrite(fixtures[i].text, 1, fixtures[i].size, file) != fixtures[i].size ||
            fclose(file) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}
C
} >"$program"

# round_trip COMPILER [FLAG...]: compiles the program, runs it and compares.
round_trip() {
    local compiler=$1
    shift
    local label="$compiler $*"
    local language=(-x c)
    case "$compiler" in *++) language=(-x c++) ;; esac
    if ! command -v "$compiler" >/dev/null; then
        skip "$label: not installed"
        return
    fi
    local out=$work/out
    rm -rf "$out" "$work/program"
    mkdir "$out"
    # The compilers warn about the raw NUL and high bytes; only errors count.
    if ! "$compiler" "${language[@]}" "$@" -I"$work/inc" -o "$work/program" "$program" \
        2>"$work/compiler.log"; then
        fail "$label: does not compile:"
        grep -m 10 -i 'error' "$work/compiler.log"
        return
    fi
    if ! "$work/program" "$out"; then
        fail "$label: the program failed"
        return
    fi
    local name bad=0
    for name in "${names[@]}"; do
        if ! cmp -s "$work/in/$name" "$out/$name"; then
            fail "$label: $name differs: $(cmp "$work/in/$name" "$out/$name" 2>&1 | head -n 1)"
            bad=1
        fi
    done
    if [ "$bad" = 0 ]; then
        pass
        echo "ok: $label (${#names[@]} fixtures)"
    fi
}

# The default and GNU modes of each compiler family, and C++17, where
# trigraphs are gone from the language.
for compiler in gcc clang; do
    round_trip "$compiler"
    round_trip "$compiler" -std=gnu11
    round_trip "$compiler" -std=gnu2x
done
for compiler in g++ clang++; do
    round_trip "$compiler"
    round_trip "$compiler" -std=c++17
    round_trip "$compiler" -std=gnu++20
done

finish && [ "$passed" -gt 0 ]
