#!/usr/bin/env bash
# Installs cquote from a build tree into a temporary prefix, then builds the
# examples and a table of consumer projects against it, as users would, with
# the Unix Makefiles and the Ninja generators: through find_package,
# add_subdirectory and FetchContent, the shapes of tests/consumer (one file in
# several targets, ../../ inputs from two folders, absolute and generated
# inputs, files generated in another folder, a call from another folder,
# PUBLIC and INTERFACE, an installed library whose header includes a
# generated file, a dependency that finds the package while cquote is in the
# tree, a name that Make and Ninja read specially), Ninja Multi-Config, MinGW
# cross builds that convert with this machine's cquote-embed (and refuse one
# that reads in text mode), packages built for another machine, a conversion
# that fails after writing part of its include file, and the configure
# errors. Each program must print its embedded file byte for
# byte, and again after the file has changed. The rows run in parallel.
#
# Usage: examples_test.sh CMAKE BUILD_DIR SOURCE_DIR [GROUP]
# With GROUP, only its rows run (after the install, which every group
# checks): cmake_example, consumer, failed_conversion, multi_config, cross,
# foreign_package, configure_errors, or the resource libraries' rows of
# tests/resources_rows.sh, resources, resources_consumer,
# resources_configure_errors and resources_cross. Without, every row runs.
set -u

cmake=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
group=${4:-all}
case $group in
all | cmake_example | consumer | failed_conversion | multi_config | cross | foreign_package | \
    configure_errors | resources | resources_consumer | resources_configure_errors | resources_cross) ;;
*)
    echo "examples_test.sh: no group of rows named $group" >&2
    exit 2
    ;;
esac
# wanted GROUP: the rows of GROUP are to run.
wanted() { [ "$group" = all ] || [ "$group" = "$1" ]; }
. "$source_dir/tests/checks.sh"

make_work_folder
# Away from any folder that holds a cquote.
cd "$work" || exit 1

# prints_file LABEL PROGRAM FILE: PROGRAM's output is FILE, byte for byte.
prints_file() {
    if "$2" >"$work/$row.printed" 2>"$log" && cmp -s "$work/$row.printed" "$3"; then
        pass
    else
        fail "$1: $(basename "$2") does not print $(basename "$3") as it is"
    fi
}

# same_bytes LABEL FILE EXPECTED
same_bytes() {
    if cmp -s "$2" "$3"; then pass; else fail "$1: $2 differs from $3"; fi
}

# change FILE...: gives each FILE new content, with a later modification time.
change() {
    local file
    sleep 1
    for file; do
        printf 'A new last line, with "quotes", \\ and a\ttab.\n' >>"$file"
    done
}

# PATH without any folder that holds a cquote.
path_without_cquote() {
    local dir kept="" IFS=:
    for dir in $PATH; do
        [ -x "$dir/cquote" ] || kept=${kept:+$kept:}$dir
    done
    echo "$kept"
}

# --- Install ----------------------------------------------------------------
prefix=$work/prefix
step "cmake --install" "$cmake" --install "$build_dir" --prefix "$prefix" || {
    finish
    exit
}
package_dir=$(dirname "$(find "$prefix" -name cquoteConfig.cmake | head -n 1)")
for installed in "$prefix/bin/cquote" "$prefix/bin/cquote-embed" "$prefix/share/man/man1/cquote.1" \
    "$package_dir/cquoteConfig.cmake" "$package_dir/cquoteConfigVersion.cmake" \
    "$package_dir/cquoteTargets.cmake" "$package_dir/cquoteLiterals.cmake"; do
    if [ -f "$installed" ]; then pass; else fail "not installed: ${installed#"$prefix"/}"; fi
done
case "$package_dir" in
"$prefix"/lib*/cmake/cquote) pass ;;
*) fail "the package is not in lib/cmake/cquote: ${package_dir#"$prefix"/}" ;;
esac

generators=("Unix Makefiles")
if command -v ninja >/dev/null; then generators+=(Ninja); else skip "ninja is not installed"; fi
mingw=""
command -v x86_64-w64-mingw32-gcc-posix >/dev/null && mingw=$source_dir/cmake/mingw-w64-x86_64.cmake

# A text that text mode on Windows would change: CR LF, and 0x1A.
printf 'line1\r\nabc\032def "q" \\ it'\''s\n' >"$work/windows.txt"
"$prefix/bin/cquote" "$work/windows.txt" "$work/windows.txt.inc"

# tree_project FOLDER HOW: the CMake example as a project that adds cquote
# from the source tree, HOW being add_subdirectory or FetchContent.
tree_project() {
    mkdir -p "$1"
    cp -R "$source_dir/examples/cmake/main.c" "$source_dir/examples/cmake/text" "$1/"
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(cquote_tree_example LANGUAGES C)"
        if [ "$2" = FetchContent ]; then
            echo "include(FetchContent)"
            echo "FetchContent_Declare(cquote SOURCE_DIR \"$source_dir\")"
            echo "FetchContent_MakeAvailable(cquote)"
        else
            echo "add_subdirectory(\"$source_dir\" cquote)"
        fi
        echo "add_executable(print_poem main.c)"
        echo "cquote_add_literals(print_poem text/poem.txt)"
    } >"$1/CMakeLists.txt"
}

# --- The CMake example, with the installed package -----------------------------
package_example() {
    local src=$work/$row-src bin=$work/$row-build generated
    cp -R "$source_dir/examples/cmake" "$src"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_PREFIX_PATH="$prefix" &&
        step "build" "$cmake" --build "$bin" || return
    prints_file "first build" "$bin/print_poem" "$src/text/poem.txt"
    generated=$bin/cquote_literals/print_poem/text/poem.txt.inc
    same_bytes "the include file" "$generated" <("$prefix/bin/cquote" "$src/text/poem.txt")
    change "$src/text/poem.txt"
    step "rebuild" "$cmake" --build "$bin" || return
    prints_file "after a change" "$bin/print_poem" "$src/text/poem.txt"
}

# --- cquote added from the source tree -------------------------------------------
tree_example() {
    local src=$work/$row-src bin=$work/$row-build
    tree_project "$src" "$2"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" &&
        step "build" "$cmake" --build "$bin" --target print_poem --parallel 8 || return
    prints_file "$2" "$bin/print_poem" "$src/text/poem.txt"
}

# --- The consumer project: every shape, with the package or the tree ----------
# consumer GENERATOR package|tree: tests/consumer, whose project embeds a file
# of the folder beside it, built in a folder beside both.
consumer() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build how=() round listing
    cp -R "$source_dir/tests/consumer" "$top"
    # The project's dependency finds the package in both cases.
    how=(-DCMAKE_PREFIX_PATH="$prefix")
    [ "$2" = tree ] && how+=(-DCQUOTE_TREE="$source_dir")
    listing=$(cd "$top" && find . | sort)
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" "${how[@]}" || return
    # One file in four targets, and one shared file in two folders: a
    # parallel build from clean never races.
    for round in 1 2 3; do
        step "parallel build $round" "$cmake" --build "$bin" --parallel 16 || return
        check_consumer "$top" "$bin" "build $round"
        [ $round = 3 ] || step "clean $round" "$cmake" --build "$bin" --target clean || return
    done
    if [ "$(cd "$top" && find . -path ./build -prune -o -print | sort)" = "$listing" ]; then
        pass
    else
        fail "the build wrote outside its folder:" \
            "$(cd "$top" && find . -path ./build -prune -o -print | sort | comm -13 <(echo "$listing") -)"
    fi
    # A change of every file, and of the input of the generated ones.
    change "$src/text/poem.txt" "$top/shared/x.txt" "$src/text/made.in" "$src/text/50% off: \$(notes)#.txt" \
        "$src/assets/poem.txt" "$src/lib/greeting.txt" "$src/lib/notice.txt"
    step "rebuild" "$cmake" --build "$bin" --parallel 16 || return
    check_consumer "$top" "$bin" "after a change"
    if [ "$2" = package ]; then
        # The library installed with its include file, for a user of it.
        step "install the library" "$cmake" --install "$bin" --prefix "$work/$row-installed" &&
            step "configure the library's user" "$cmake" -S "$top/installed" \
                -B "$work/$row-user" -G "$1" -DCMAKE_PREFIX_PATH="$work/$row-installed" &&
            step "build the library's user" "$cmake" --build "$work/$row-user" || return
        prints_file "the installed library" "$work/$row-user/greet" "$src/lib/greeting.txt"
    fi
    if [ "$2" = tree ]; then
        # The consumer's empty build type stays empty, and its own target
        # literal_encoder is not cquote's.
        if grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$bin/CMakeCache.txt"; then pass; else
            fail "the consumer's build type was set: $(grep CMAKE_BUILD_TYPE: "$bin/CMakeCache.txt")"
        fi
    fi
}

# check_consumer TOP BUILD LABEL: each program of tests/consumer prints its file.
check_consumer() {
    local top=$1 bin=$2 label=$3
    # prints PROGRAM FILE: the program of the build prints the file of TOP.
    prints() { prints_file "$label: $1" "$bin/$1" "$top/$2"; }
    prints app                        project/text/poem.txt
    prints app_test                   project/text/poem.txt
    prints app_2                      project/text/poem.txt
    prints app_3                      project/text/poem.txt
    prints odd_name                   "project/text/50% off: \$(notes)#.txt"
    prints odd_name_2                 "project/text/50% off: \$(notes)#.txt"
    prints absolute                   project/text/poem.txt
    prints generated                  project/text/made.in
    prints generated_here             project/text/made.in
    prints from_gen_found             project/text/made.in
    prints from_gen_named             project/text/made.in
    prints from_file_generate         project/text/generate.in
    prints dependency/from_dependency project/text/poem.txt
    prints a/from_a                   shared/x.txt
    prints b/from_b                   shared/x.txt
    prints from_assets                project/assets/poem.txt
    prints lib/greet                  project/lib/greeting.txt
    prints lib/print_notice           project/lib/notice.txt
}

# --- Ninja Multi-Config: a switch of configuration converts nothing again ------
multi_config() {
    local src=$work/$row-src bin=$work/$row-build config
    tree_project "$src" add_subdirectory
    step "configure" "$cmake" -S "$src" -B "$bin" -G "Ninja Multi-Config" || return
    for config in Debug Release; do
        step "build $config" "$cmake" --build "$bin" --config "$config" --target print_poem \
            --parallel 8 || return
        prints_file "$config" "$bin/$config/print_poem" "$src/text/poem.txt"
    done
    step "build Debug again" "$cmake" --build "$bin" --config Debug --target print_poem || return
    if grep -q "Converting" "$log"; then fail "switching back to Debug converted again"; else pass; fi
}

# --- A conversion that fails after writing part of its include file --------------
# The CMake example, with the function alone (no cquote::cquote, so that
# CQUOTE_EXECUTABLE converts) and a cquote that, while a marker file exists,
# writes the first line of its output, a literal that compiles, and fails.
# The build fails, and once the marker is gone the next build converts
# again: from clean, and after a change of the file.
failed_conversion() {
    local src=$work/$row-src bin=$work/$row-build marker=$work/$row-marker
    local wrapper=$work/$row-cquote program=$work/$row-build/print_poem
    [ "$1" = "Ninja Multi-Config" ] && program=$bin/Debug/print_poem
    cp -R "$source_dir/examples/cmake" "$src"
    sed -i "s|^find_package(cquote.*|include(\"$package_dir/cquoteLiterals.cmake\")|" \
        "$src/CMakeLists.txt"
    cat >"$wrapper" <<SH
#!/bin/sh
if [ -e "$marker" ] && [ \$# = 2 ]; then
    "$prefix/bin/cquote" "\$1" | head -n 1 >"\$2"
    exit 1
fi
exec "$prefix/bin/cquote-embed" "\$@"
SH
    chmod +x "$wrapper"
    # The configure step's probe conversion succeeds.
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCQUOTE_EXECUTABLE="$wrapper" || return
    touch "$marker"
    local round
    for round in "from clean" "after a change"; do
        if "$cmake" --build "$bin" >"$log" 2>&1; then
            fail "$round: the build succeeded while the conversion failed"
        else
            pass
        fi
        rm "$marker"
        step "$round: build once the conversion succeeds" "$cmake" --build "$bin" || return
        prints_file "$round" "$program" "$src/text/poem.txt"
        change "$src/text/poem.txt"
        touch "$marker"
    done
}

# --- Cross builds for Windows, converting with this machine's cquote -----------
# cross_project FOLDER HOW: the CMake example embedding windows.txt, HOW being
# find_package or add_subdirectory.
cross_project() {
    tree_project "$1" add_subdirectory
    cp "$work/windows.txt" "$1/text/poem.txt"
    [ "$2" = find_package ] &&
        sed -i "s|^add_subdirectory.*|find_package(cquote 1 REQUIRED)|" "$1/CMakeLists.txt"
}

# cross_converts LABEL BUILD ARGUMENTS...: configures with the MinGW toolchain
# and ARGUMENTS, builds, and compares the include file with this machine's
# conversion. The generator is cross_generator, else the last one.
cross_converts() {
    local label=$1 src=$work/$row-src bin=$2
    shift 2
    step "$label: configure" "$cmake" -S "$src" -B "$bin" -G "${cross_generator:-${generators[-1]}}" \
        -DCMAKE_TOOLCHAIN_FILE="$mingw" "$@" &&
        step "$label: build" "$cmake" --build "$bin" --target print_poem || return
    same_bytes "$label" "$bin/cquote_literals/print_poem/text/poem.txt.inc" "$work/windows.txt.inc"
}

cross_package() {
    cross_project "$work/$row-src" find_package
    # A usual toolchain file finds packages only in the target's root:
    # cquote_DIR names the host package.
    cross_converts "cquote_DIR" "$work/$row-build" -Dcquote_DIR="$package_dir"
    # A package built for another system than this one is not run.
    cp -R "$prefix" "$work/$row-foreign"
    sed -i 's|CQUOTE_BUILT_FOR "[^"]*"|CQUOTE_BUILT_FOR "Windows-AMD64"|' \
        "$work/$row-foreign/${package_dir#"$prefix"/}/cquoteConfig.cmake"
    fails_naming "a package for the target, no cquote on PATH" CQUOTE_EXECUTABLE \
        env PATH="$(path_without_cquote)" "$cmake" -S "$work/$row-src" -B "$work/$row-foreign-build" \
        -G "${generators[-1]}" -DCMAKE_TOOLCHAIN_FILE="$mingw" \
        -Dcquote_DIR="$work/$row-foreign/${package_dir#"$prefix"/}"
    PATH=$prefix/bin:$(path_without_cquote) cross_converts "a package for the target, cquote on PATH" \
        "$work/$row-foreign-build2" -Dcquote_DIR="$work/$row-foreign/${package_dir#"$prefix"/}"
    # A package for this machine whose processor is named as Windows names
    # it (AMD64 for x86_64) is this machine's.
    if [ "$(uname -m)" = x86_64 ]; then
        cp -R "$prefix" "$work/$row-amd64"
        sed -i "s|CQUOTE_BUILT_FOR \"[^\"]*\"|CQUOTE_BUILT_FOR \"$(uname -s)-AMD64\"|" \
            "$work/$row-amd64/${package_dir#"$prefix"/}/cquoteConfig.cmake"
        PATH=$(path_without_cquote) cross_converts "a package for $(uname -s)-AMD64" \
            "$work/$row-amd64-build" -Dcquote_DIR="$work/$row-amd64/${package_dir#"$prefix"/}"
    else
        skip "AMD64 is x86_64: this machine is $(uname -m)"
    fi
}

# A file that a Windows program begins with, and nothing that runs here.
fake_windows_program() {
    printf 'MZ\220\0\3\0\0\0\4\0' >"$1"
    chmod +x "$1"
}

cross_tree() {
    cross_project "$work/$row-src" add_subdirectory
    cross_converts "CQUOTE_EXECUTABLE" "$work/$row-build" -DCQUOTE_EXECUTABLE="$prefix/bin/cquote"
    # A name is a program of this machine, never the tree's target.
    local generator
    for generator in "${generators[@]}"; do
        PATH=$prefix/bin:$(path_without_cquote) cross_generator=$generator \
            cross_converts "CQUOTE_EXECUTABLE=cquote, $generator" \
            "$work/$row-build-name-${generator// /-}" -DCQUOTE_EXECUTABLE=cquote
    done
    # What is not a cquote of this machine stops the configure step, which
    # names CQUOTE_EXECUTABLE and the reason.
    printf 'not a program\n' >"$work/$row-text"
    chmod +x "$work/$row-text"
    fake_windows_program "$work/$row-windows.exe"
    cp "$prefix/bin/cquote" "$work/$row-not-executable"
    chmod a-x "$work/$row-not-executable"
    # A converter that reads as Windows text mode does: the probe sees it.
    cat >"$work/$row-text-mode" <<SH
#!/bin/sh
[ "\$1" = --help ] && exec "$prefix/bin/cquote-embed" --help
tr -d '\r' <"\$1" | "$prefix/bin/cquote" >"\$2"
SH
    chmod +x "$work/$row-text-mode"
    # refused_executable VALUE REASON: CQUOTE_EXECUTABLE=VALUE stops the configure step,
    # which names it and REASON.
    refused_executable() {
        fails_naming "CQUOTE_EXECUTABLE=$1" "CQUOTE_EXECUTABLE=$1: $2" \
            "$cmake" -S "$work/$row-src" -B "$work/$row-build" -DCQUOTE_EXECUTABLE="$1"
    }
    local at=$work/$row
    refused_executable "$at-missing"         "$at-missing does not exist"
    refused_executable "$work"               "$work is a folder"
    refused_executable "$at-text"            "$at-text does not run on this machine"
    refused_executable "$at-not-executable"  "$at-not-executable does not run on this machine"
    refused_executable "$at-windows.exe"     "$at-windows.exe is a Windows program"
    refused_executable "$(type -P true)"     "$(type -P true) is not cquote"
    refused_executable "$at-text-mode"       "$at-text-mode converted a probe of CR LF, CR and 0x1A bytes wrongly"
    refused_executable cquote::cquote        "no program of that name in the folders find_program searches"
    PATH=$prefix/bin:$(path_without_cquote) cross_converts "cquote on PATH" "$work/$row-build2"
    fails_naming "no cquote for this machine" CQUOTE_EXECUTABLE \
        env PATH="$(path_without_cquote)" "$cmake" -S "$work/$row-src" -B "$work/$row-build3" \
        -G "${generators[-1]}" -DCMAKE_TOOLCHAIN_FILE="$mingw"
}

# --- A package built for another machine, in a native build -----------------------
foreign_package() {
    local src=$work/$row-src foreign=$work/$row-package
    cp -R "$source_dir/examples/cmake" "$src"
    # The ZIP's package: a Windows program, which does not run here.
    cp -R "$prefix" "$foreign"
    sed -i 's|CQUOTE_BUILT_FOR "[^"]*"|CQUOTE_BUILT_FOR "Windows-x86_64"|' \
        "$foreign/${package_dir#"$prefix"/}/cquoteConfig.cmake"
    fake_windows_program "$foreign/bin/cquote"
    fails_naming "no cquote on PATH" "the cquote package found is built for Windows-x86_64" \
        env PATH="$(path_without_cquote)" "$cmake" -S "$src" -B "$work/$row-build" \
        -DCMAKE_PREFIX_PATH="$foreign"
    # The conversion falls back to this machine's cquote, as a cross build does.
    PATH=$prefix/bin:$(path_without_cquote) step "configure, cquote on PATH" \
        "$cmake" -S "$src" -B "$work/$row-build" -DCMAKE_PREFIX_PATH="$foreign" &&
        step "build" "$cmake" --build "$work/$row-build" || return
    prints_file "cquote on PATH" "$work/$row-build/print_poem" "$src/text/poem.txt"
}

# --- Configure errors that name the problem ----------------------------------------
# One project, configured once for each case in one build folder; the
# generator is Unix Makefiles, which needs the target that builds a file of
# another folder.
errors() {
    local src=$work/$row-src bin=$work/$row-build
    mkdir -p "$src/text" "$src/gen" "$work/$row-a" "$work/$row-b"
    touch "$src/main.c" "$src/text/poem.txt" "$work/$row-a/notes.txt" "$work/$row-b/notes.txt"
    cat >"$src/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.21)
project(cquote_errors LANGUAGES C)
include(before.cmake OPTIONAL)
find_package(cquote REQUIRED)
add_executable(print_poem main.c)
add_library(imported STATIC IMPORTED)
add_library(imported_interface INTERFACE IMPORTED)
add_custom_target(custom)
add_subdirectory(gen)
include(case.cmake)
PROJECT
    cat >"$src/gen/CMakeLists.txt" <<'PROJECT'
add_custom_command(OUTPUT made.txt COMMAND "${CMAKE_COMMAND}" -E touch made.txt VERBATIM)
add_custom_target(gen_made DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/made.txt")
PROJECT
    # refused_call LABEL TEXT CALL: the configure step with CALL fails, and its
    # message holds TEXT.
    refused_call() {
        printf '%s\n' "$3" >"$src/case.cmake"
        fails_naming "$1" "$2" "$cmake" -S "$src" -B "$bin" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix"
    }
    local a=$work/$row-a b=$work/$row-b
    refused_call "a missing file" \
        "cquote_add_literals(print_poem ...): text/missing.txt: no such file" \
        "cquote_add_literals(print_poem text/missing.txt)"
    refused_call "two files of one include name" \
        "$a/notes.txt and $b/notes.txt" \
        "cquote_add_literals(print_poem \"$a/notes.txt\" \"$b/notes.txt\")"
    refused_call "an imported library" \
        "cquote_add_literals(imported ...): imported is an IMPORTED target" \
        "cquote_add_literals(imported text/poem.txt)"
    refused_call "an imported INTERFACE library" \
        "cquote_add_literals(imported_interface ...): imported_interface is an IMPORTED target" \
        "cquote_add_literals(imported_interface text/poem.txt)"
    refused_call "a custom target" \
        "cquote_add_literals(custom ...): custom is a UTILITY target, which compiles nothing" \
        "cquote_add_literals(custom text/poem.txt)"
    refused_call "a folder" \
        "cquote_add_literals(print_poem ...): text: $src/text is a folder" \
        "cquote_add_literals(print_poem text)"
    refused_call "another folder's file, its target unknown" \
        "DEPENDS <that target>" \
        "cquote_add_literals(print_poem \"\${CMAKE_BINARY_DIR}/gen/made.txt\")"
    # The package states its minimum CMake.
    echo 'set(CMAKE_VERSION 3.19.2)' >"$src/before.cmake"
    echo '' >"$src/case.cmake"
    fails_naming "an older CMake" "the cquote package needs CMake 3.20 or later, and this is CMake 3.19.2" \
        "$cmake" -S "$src" -B "$bin" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix"
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    if wanted cmake_example; then
        run_row "package-$g" package_example "$generator"
        run_row "add_subdirectory-$g" tree_example "$generator" add_subdirectory
        run_row "FetchContent-$g" tree_example "$generator" FetchContent
    fi
    if wanted consumer; then
        run_row "consumer-package-$g" consumer "$generator" package
        run_row "consumer-tree-$g" consumer "$generator" tree
    fi
    if wanted failed_conversion; then
        run_row "failed-conversion-$g" failed_conversion "$generator"
    fi
done
if command -v ninja >/dev/null; then
    if wanted multi_config; then
        run_row multi-config multi_config
    fi
    if wanted failed_conversion; then
        run_row failed-conversion-Ninja-Multi-Config failed_conversion "Ninja Multi-Config"
    fi
elif wanted multi_config; then
    skip "ninja is not installed: no Ninja Multi-Config build"
fi
if wanted cross; then
    if [ -n "$mingw" ]; then
        run_row cross-package cross_package
        run_row cross-tree cross_tree
    else
        skip "MinGW-w64 is not installed: no cross build"
    fi
fi
if wanted configure_errors; then
    run_row errors errors
fi
if wanted foreign_package; then
    run_row foreign-package foreign_package
fi
wait_rows

# --- Resource libraries ---------------------------------------------------------
case $group in
all | resources*) . "$source_dir/tests/resources_rows.sh" ;;
esac
finish
