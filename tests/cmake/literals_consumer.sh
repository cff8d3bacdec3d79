#!/usr/bin/env bash
# tests/fixtures/consumer, with the installed package and with the tree,
# with each generator: one file in several targets, ../../ inputs from two
# folders, absolute and generated inputs, files generated in another folder,
# a call from another folder, PUBLIC and INTERFACE, an installed library
# whose header includes a generated file, a dependency that finds the
# package while cquote is in the tree, a name that Make and Ninja read
# specially. Parallel builds from clean never race, nothing is written
# outside the build folder, and each program prints its file, again after
# every file has changed.
#
# Usage: literals_consumer.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

# consumer GENERATOR package|tree: tests/fixtures/consumer, whose project embeds a file
# of the folder beside it, built in a folder beside both.
consumer() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build how=() round listing
    cp -R "$source_dir/tests/fixtures/consumer" "$top"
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

# check_consumer TOP BUILD LABEL: each program of tests/fixtures/consumer prints its file.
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

for generator in "${generators[@]}"; do
    g=${generator// /-}
    run_row "consumer-package-$g" consumer "$generator" package
    run_row "consumer-tree-$g" consumer "$generator" tree
done
wait_rows
finish
