# shellcheck shell=bash
# What the tests of tests/fixtures/resources_consumer share (the native
# build and the cross build run under Wine), sourced by them after
# lib/installed_package.sh: the fixtures the consumer embeds, the listing
# its libraries must give, and check_resources, which reads every resource
# back through the consumer's programs.
# Uses the variables of lib/installed_package.sh and checks.sh (work, row,
# log):
# shellcheck disable=SC2154,SC2034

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
