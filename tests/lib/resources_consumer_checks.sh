# Rows of examples_test.sh for cquote_add_resources, sourced by it once its
# other rows are done: the resources example, tests/resources_consumer as a
# C, a C++ and a mixed project, with the package and with the tree (nested
# folders, a generated input, a file added to a folder, the C and C++
# interfaces, folder() of a name, of a name with a "/" at its end and of "",
# the NUL at the end, two libraries of their own namespace and prefix in one
# program, no start-up code, a change that rewrites and recompiles one library,
# installing the libraries and using them from another project), configure
# errors, and a MinGW-w64 cross build whose programs run under Wine.
#
# Uses the functions and variables of examples_test.sh and tests/checks.sh:
# step, pass, fail, skip, fails_naming, run_row, wait_rows, wanted,
# prints_file, change, path_without_cquote, work, source_dir, cmake, prefix,
# package_dir, generators, mingw.
# The variables come from examples_test.sh:
# shellcheck shell=bash disable=SC2154,SC2034

# --- The resources example --------------------------------------------------------
resources_example() {
    local src=$work/$row-src bin=$work/$row-build
    cp -R "$source_dir/examples/resources" "$src"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_PREFIX_PATH="$prefix" &&
        step "build" "$cmake" --build "$bin" || return
    if "$bin/show" >"$work/$row.listing" 2>"$log" &&
        [ "$(awk '{ print $2 }' "$work/$row.listing")" = "$(cd "$src" && find assets -type f | LC_ALL=C sort)" ]; then
        pass
    else
        fail "show does not list the files of assets/ in path order: $(cat "$work/$row.listing")"
    fi
    if "$bin/show" assets/sql/orders.sql >"$work/$row.printed" 2>"$log" &&
        cmp -s "$work/$row.printed" "$src/assets/sql/orders.sql"; then
        pass
    else
        fail "show does not print assets/sql/orders.sql as it is"
    fi
    if "$bin/show" assets/sql >/dev/null 2>&1; then fail "show found a folder"; else pass; fi
}

# The consumer's fixtures that text mode on Windows or a careless encoder
# would change: every byte value, NUL bytes, CR LF, 0x1A, an empty file.
write_fixtures() {
    local byte
    for byte in $(seq 0 255); do
        # shellcheck disable=SC2059
        printf "\\$(printf %o "$byte")"
    done >"$1/all_bytes.bin"
    printf '\0starts, \0\0 holds and ends with NUL\0' >"$1/nul.bin"
    printf 'CR LF\r\nthen 0x1A\032and more\r\n' >"$1/crlf.txt"
    : >"$1/empty"
    mkdir -p "$1/deeper/still"
    : >"$1/deeper/still/empty.txt"
}

# expected_listing TOP: "path size" of every resource of the library LIBRARY
# of the consumer at TOP, in path order.
expected_listing() {
    local src=$1/project path
    if [ "$2" = web ]; then
        {
            echo "www/made.txt $(stat -c %s "$src/made.in")"
            (cd "$src" && find public -type f) | while read -r path; do
                echo "www/$path $(stat -c %s "$src/$path")"
            done
        }
    else
        (cd "$src" && find bytes -type f) | while read -r path; do
            echo "$path $(stat -c %s "$src/$path")"
        done
    fi | LC_ALL=C sort
}

# The paths that find must not find, and the folders that folder() gives.
resource_misses=("" www www/ www/public www/public/ www/public/index.htm www/public/index.html/
    public/index.html /www/public/index.html www/public//index.html bytes/ nul.bin)
# check_resources TOP BUILD LABEL [RUNNER]: the consumer's programs in BUILD,
# run through RUNNER (wine for a Windows build), give every resource's bytes,
# in path order, find no miss and end every resource with a NUL.
check_resources() {
    local top=$1 bin=$2 label=$3 runner=("${@:4}") program library path file
    for program in dump dump_cpp; do
        if [ -f "$bin/$program.exe" ]; then
            program=$program.exe
        elif [ ! -f "$bin/$program" ]; then
            continue
        fi
        for library in web bytes_lib; do
            if "${runner[@]}" "$bin/$program" "$library" list >"$work/$row.listing" 2>"$log" &&
                cmp -s "$work/$row.listing" <(expected_listing "$top" "$library"); then
                pass
            else
                fail "$label: $program $library list:" \
                    "$(diff "$work/$row.listing" <(expected_listing "$top" "$library") | head -n 8)"
            fi
            if [ "$("${runner[@]}" "$bin/$program" "$library" terminated 2>&1)" = terminated ]; then
                pass
            else
                fail "$label: $program $library: a resource does not end with a NUL"
            fi
            while read -r path; do
                path=${path% *}
                file=$top/project/${path#www/}
                [ "$path" = www/made.txt ] && file=$top/project/made.in
                if "${runner[@]}" "$bin/$program" "$library" get "$path" >"$work/$row.got" 2>"$log" &&
                    cmp -s "$work/$row.got" "$file"; then
                    pass
                else
                    fail "$label: $program $library get $path does not give the file as it is"
                fi
            done < <(expected_listing "$top" "$library")
        done
        for path in "${resource_misses[@]}"; do
            "${runner[@]}" "$bin/$program" web get "$path" >/dev/null 2>"$log"
            if [ $? = 3 ]; then pass; else fail "$label: $program found \"$path\""; fi
        done
        [ "${program%.exe}" = dump_cpp ] || continue
        # gives_folder NAME PATH...: folder(NAME) gives the paths, in order ("all":
        # every resource's).
        gives_folder() {
            local name=$1 want
            shift
            want="$*"
            [ "$want" = all ] && want=$(expected_listing "$top" web | sed 's/ [0-9]*$//' | tr '\n' ' ' | sed 's/ $//')
            if [ "$("${runner[@]}" "$bin/$program" web folder "$name" 2>"$log" | tr -d '\r' | tr '\n' ' ')" = "${want:+$want }" ]; then
                pass
            else
                fail "$label: folder(\"$name\") is not: $want"
            fi
        }
        gives_folder www/public/a       www/public/a/b www/public/a/c.txt
        gives_folder www/public/a/      www/public/a/b www/public/a/c.txt
        gives_folder www/public/js/app  www/public/js/app/main.js www/public/js/app/util/tidy.js
        gives_folder www/public/a/b
        gives_folder www/public/a/b/
        gives_folder ""                 all
        gives_folder www/made.txt
    done
}

# no_start_up_code BUILD: no object of the libraries has a section of code
# run at start-up.
no_start_up_code() {
    local library sections
    for library in "$1"/lib*.a; do
        sections=$(readelf -SW "$library" 2>"$log" | grep -E '\.init_array|\.ctors|\.preinit_array')
        if [ -z "$sections" ]; then pass; else
            fail "$(basename "$library") runs code at start-up: $sections"
        fi
    done
}

# resources_consumer GENERATOR LANGUAGES package|tree
resources_consumer() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build how=() converted built
    cp -R "$source_dir/tests/resources_consumer" "$top"
    write_fixtures "$src/bytes"
    [ "$3" = tree ] && how=(-DCQUOTE_TREE="$source_dir") || how=(-DCMAKE_PREFIX_PATH="$prefix")
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCONSUMER_LANGUAGES="$2" "${how[@]}" &&
        step "build" "$cmake" --build "$bin" --parallel 8 || return
    check_resources "$top" "$bin" "first build"
    if [ -f "$bin/dump_cpp11" ]; then
        if "$bin/dump_cpp11" >"$log" 2>&1 && cmp -s "$log" <(expected_listing "$top" web | sed 's/ [0-9]*$//'); then
            pass
        else
            fail "the C declarations from C++11 do not list the resources"
        fi
    fi
    if command -v readelf >/dev/null; then no_start_up_code "$bin"; else skip "no readelf"; fi

    # One file changes: its library alone is written, once, and of the
    # libraries' units only its own is compiled again.
    change "$src/public/css/site.css"
    step "rebuild after a change" "$cmake" --build "$bin" || return
    written=$(grep -c "Writing the resource library" "$log")
    built=$(grep -E "Building (C|CXX) object .*_data\.c" "$log")
    if [ "$written" = 1 ] && grep -q "Writing the resource library site" "$log" &&
        [ "$(echo "$built" | grep -c .)" = 1 ] && echo "$built" | grep -q "site_data"; then
        pass
    else
        fail "a change of site.css wrote or compiled more than its library:" \
            "$(grep -E "Writing|Building" "$log")"
    fi
    # A file added to a folder, and a change of a generated file's input,
    # with no re-configure by hand.
    sleep 1
    printf 'export const added = "yes";\n' >"$src/public/js/added.js"
    change "$src/made.in"
    step "rebuild after an added file" "$cmake" --build "$bin" || return
    check_resources "$top" "$bin" "after an added file"

    # Installed, and used by a project that finds the libraries.
    step "install" "$cmake" --install "$bin" --prefix "$top/installed-prefix" &&
        step "configure the user of the installed libraries" env PATH="$(path_without_cquote)" \
            "$cmake" -S "$top/installed" -B "$top/installed-build" -G "$1" \
            -DCMAKE_PREFIX_PATH="$top/installed-prefix" &&
        step "build the user of the installed libraries" "$cmake" --build "$top/installed-build" ||
        return
    if "$top/installed-build/show_installed" www/public/index.html >"$work/$row.printed" 2>"$log" &&
        cmp -s "$work/$row.printed" "$src/public/index.html"; then
        pass
    else
        fail "the user of the installed library does not print www/public/index.html"
    fi
}

# --- Configure errors ---------------------------------------------------------------
resource_errors() {
    local src=$work/$row-src out=$work/$row-out number=0
    mkdir -p "$src/assets" "$out/a" "$out/b/deep/a"
    touch "$src/main.c" "$out/a/notes.txt" "$out/b/notes.txt" "$out/b/deep/a/notes.txt"
    # project_calling CALL: the project calls cquote_add_resources(res CALL);
    # its build folder is a new one, $work/$row-build$number.
    project_calling() {
        number=$((number + 1))
        printf 'cmake_minimum_required(VERSION 3.21)\nproject(cquote_resource_errors LANGUAGES C)\n%s\n%s\n' \
            "find_package(cquote REQUIRED)" "cquote_add_resources(res $1)" >"$src/CMakeLists.txt"
    }
    # refused CALL TEXT: the configure step fails, and its message holds TEXT.
    refused() {
        project_calling "$1"
        fails_naming "cquote_add_resources(res $1)" "cquote_add_resources(res ...): $2" \
            "$cmake" -S "$src" -B "$work/$row-build$number" -DCMAKE_PREFIX_PATH="$prefix"
    }
    refused "DIRECTORIES missing"                 "DIRECTORIES $src/missing: no such folder"
    refused "NAMESPACE 9lives DIRECTORIES assets" "NAMESPACE 9lives is not a C identifier"
    refused "PREFIX /abs DIRECTORIES assets"      "PREFIX \"/abs\""
    refused "PREFIX ../up DIRECTORIES assets"     "PREFIX \"../up\" holds a folder named"
    refused "NAMESPACE x"                         "give FILES, DIRECTORIES or both"
    refused "FILES missing.txt"                   "FILES missing.txt: no such file"
    # two_of_one_path CALL FIRST SECOND: the configure step succeeds, and the
    # build stops, naming both files of one path.
    two_of_one_path() {
        project_calling "$1"
        step "configure cquote_add_resources(res $1)" "$cmake" -S "$src" \
            -B "$work/$row-build$number" -DCMAKE_PREFIX_PATH="$prefix" || return
        fails_naming "build cquote_add_resources(res $1)" "$2" "$cmake" --build "$work/$row-build$number"
        fails_naming "build cquote_add_resources(res $1)" "$3" "$cmake" --build "$work/$row-build$number"
    }
    two_of_one_path "FILES \"$out/a/notes.txt\" \"$out/b/notes.txt\"" \
        "$out/a/notes.txt" "$out/b/notes.txt"
    two_of_one_path "PREFIX p FILES \"$out/a/notes.txt\" DIRECTORIES \"$out/b\"" \
        "$out/a/notes.txt" "$out/b/deep/a/notes.txt"
}

# --- A cross build for Windows, run under Wine --------------------------------------
resources_cross() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build
    cp -R "$source_dir/tests/resources_consumer" "$top"
    write_fixtures "$src/bytes"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "${generators[-1]}" \
        -DCMAKE_TOOLCHAIN_FILE="$mingw" -Dcquote_DIR="$package_dir" &&
        step "build" "$cmake" --build "$bin" --parallel 8 || return
    if ! command -v "$wine" >/dev/null; then
        skip "wine is not installed: the Windows programs are built, not run"
        return
    fi
    [ -z "$own_wine_prefix" ] || step "wineboot" wineboot -i || return
    check_resources "$top" "$bin" "under Wine" "$wine"
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    if wanted resources; then
        run_row "resources-example-$g" resources_example "$generator"
    fi
    if wanted resources_consumer; then
        run_row "resources-C-CXX-package-$g" resources_consumer "$generator" "C;CXX" package
        run_row "resources-C-tree-$g" resources_consumer "$generator" C tree
        run_row "resources-CXX-package-$g" resources_consumer "$generator" CXX package
    fi
done
if wanted resources_configure_errors; then
    run_row resources-errors resource_errors
fi
if wanted resources_cross; then
    if [ -n "$mingw" ]; then
        wine=$(command -v wine64 || command -v wine || echo wine)
        # A Wine prefix of the test's own, unless the caller gave one.
        own_wine_prefix=""
        if [ -z "${WINEPREFIX:-}" ] && command -v "$wine" >/dev/null; then
            export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
            own_wine_prefix=$WINEPREFIX
            wineserver -p >/dev/null 2>&1
            trap 'wineserver -k >/dev/null 2>&1; end_work_folder' EXIT
        fi
        run_row resources-cross resources_cross
    else
        skip "MinGW-w64 is not installed: no cross build of the resources"
    fi
fi
wait_rows
