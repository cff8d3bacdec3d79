#!/usr/bin/env bash
# cquote_add_resources and the language dialect: -std=c11 and -std=c++14 in
# CMAKE_<LANG>_FLAGS keep "What??!"; GCC and Clang at -Wall -Wextra
# -Wpedantic -Werror build a library whose files hold "??!".
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_dialect.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

dialect() {
    local src=$work/dialect number=0
    mkdir -p "$src/files"
    printf 'What??! ??= ??( ??) ??< ??> ??/ ??'"'"' ??-\n' >"$src/files/what.txt"
    # keeps_trigraphs LABEL LANGUAGE COMPILER FLAGS: a library of LANGUAGE
    # built by COMPILER with FLAGS as CMAKE_<LANGUAGE>_FLAGS gives what.txt
    # as it is (skipped where COMPILER is not installed).
    keeps_trigraphs() {
        local label=$1 language=$2 compiler=$3 flags=$4 bin
        if ! command -v "$compiler" >/dev/null; then
            skip "$label: $compiler is not installed"
            return
        fi
        number=$((number + 1))
        bin=$work/dialect-$number
        project "$src" "$language" "cquote_add_resources(assets DIRECTORIES files)
$(show show assets assets)
set_source_files_properties(\"$fixtures/show.c\" PROPERTIES LANGUAGE $language)"
        if ! build "$src" "$bin" "${generators[-1]}" "-DCMAKE_${language}_COMPILER=$compiler" \
            "-DCMAKE_${language}_FLAGS=$flags"; then
            fail "$label: does not build:"
            grep -m 5 -E 'error|warning' "$bin.log"
            return
        fi
        gives "$label" "$bin/show" files/what.txt "$src/files/what.txt"
    }
    keeps_trigraphs "gcc -std=c11"            C   gcc     "-std=c11"
    keeps_trigraphs "clang -std=c11"          C   clang   "-std=c11"
    keeps_trigraphs "g++ -std=c++14"          CXX g++     "-std=c++14"
    keeps_trigraphs "clang++ -std=c++14"      CXX clang++ "-std=c++14"
    keeps_trigraphs "gcc -Werror"             C   gcc     "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang -Werror"           C   clang   "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang -std=c11 -Werror"  C   clang   "-std=c11 -Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "g++ -Werror"             CXX g++     "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang++ -Werror"         CXX clang++ "-Wall -Wextra -Wpedantic -Werror"
}

dialect
finish
