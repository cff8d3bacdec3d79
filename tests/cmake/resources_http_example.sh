#!/usr/bin/env bash
# The HTTP answer programs of the resources example (examples/resources),
# serve in C and serve_cpp in C++, built against the installed package:
# each is given a table of requests, and its responses are checked byte for
# byte, with each ETag the sha256sum of the file between quotes.
#
# Usage: resources_http_example.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

src=$work/src
bin=$work/build
cp -R "$source_dir/examples/resources" "$src"
if ! step "configure" "$cmake" -S "$src" -B "$bin" -G "Unix Makefiles" \
    -DCMAKE_PREFIX_PATH="$prefix" || ! step "build" "$cmake" --build "$bin"; then
    finish
    exit
fi

# The ETag of a file: its sha256sum between quotes.
tag() { printf '"%s"' "$(sha256sum <"$src/$1" | cut -d ' ' -f 1)"; }
sql=assets/sql/orders.sql
html=assets/templates/footer.html
txt=assets/templates/greeting.txt
sql_tag=$(tag $sql)

# The responses expected.
not_found() { printf 'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n'; }
not_allowed() {
    printf 'HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\n\r\n'
}
not_modified() { printf 'HTTP/1.1 304 Not Modified\r\nETag: %s\r\n\r\n' "$(tag "$1")"; }
# ok FILE TYPE [head]: 200 with FILE's headers, and its bytes unless head.
ok() {
    printf 'HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %s\r\nETag: %s\r\n\r\n' \
        "$2" "$(wc -c <"$src/$1")" "$(tag "$1")"
    [ "${3:-}" = head ] || cat "$src/$1"
}

# answers NAME REQUEST EXPECTED...: serve and serve_cpp, given REQUEST (a
# printf format) on standard input, write what the command EXPECTED...
# writes, byte for byte.
answers() {
    local name=$1 program
    # shellcheck disable=SC2059 # the request is a format, for its \r\n
    printf "$2" >"$work/request"
    "${@:3}" >"$work/expected"
    for program in serve serve_cpp; do
        if "$bin/$program" <"$work/request" >"$work/answered" 2>"$log" &&
            cmp -s "$work/answered" "$work/expected"; then
            pass
        else
            fail "$program: $name:"
            diff -u --text --label expected --label "$program" "$work/expected" "$work/answered" |
                head -n 20
        fi
    done
}

H=HTTP/1.1
answers 'GET'                    "GET /$sql $H\r\nHost: x\r\n\r\n"                     ok $sql application/sql
answers 'GET, LF line ends'      "GET /$html $H\nHost: x\n\n"                          ok $html 'text/html; charset=utf-8'
answers 'the matching tag'       "GET /$sql $H\r\nIf-None-Match: $sql_tag\r\n\r\n"     not_modified $sql
answers 'the tag in a list'      "GET /$sql $H\r\nif-none-match: \"a\", $sql_tag , \"b\"\r\n\r\n" not_modified $sql
answers 'the weak tag'           "GET /$sql $H\r\nIf-None-Match:W/$sql_tag\r\n\r\n"    not_modified $sql
answers 'a *'                    "GET /$txt $H\r\nIf-None-Match: *\r\n\r\n"            not_modified $txt
answers 'another file'"'"'s tag' "GET /$txt $H\r\nIf-None-Match: $sql_tag\r\n\r\n"     ok $txt 'text/plain; charset=utf-8'
answers 'a tag of other digits'  "GET /$sql $H\r\nIf-None-Match: \"0123\"\r\n\r\n"     ok $sql application/sql
answers 'the tag in If-Match'    "GET /$sql $H\r\nIf-Match: $sql_tag\r\n\r\n"          ok $sql application/sql
answers 'the tag in the body'    "GET /$sql $H\r\n\r\nIf-None-Match: $sql_tag\r\n"     ok $sql application/sql
answers 'HEAD'                   "HEAD /$html $H\r\n\r\n"                              ok $html 'text/html; charset=utf-8' head
answers 'HEAD, the matching tag' "HEAD /$sql $H\r\nIf-None-Match: $sql_tag\r\n\r\n"    not_modified $sql
answers 'a missing path'         "GET /assets/sql/missing.sql $H\r\n\r\n"              not_found
answers 'a folder'               "GET /assets/sql $H\r\n\r\n"                          not_found
answers 'a path without its /'   "GET $sql $H\r\n\r\n"                                 not_found
answers 'the top'                "GET / $H\r\n\r\n"                                    not_found
answers 'POST'                   "POST /$sql $H\r\nContent-Length: 0\r\n\r\n"          not_allowed
answers 'a method in lower case' "get /$sql $H\r\n\r\n"                                not_allowed

# The request from a file named on the command line.
printf 'GET /%s HTTP/1.1\r\n\r\n' $sql >"$work/request"
ok $sql application/sql >"$work/expected"
for program in serve serve_cpp; do
    if "$bin/$program" "$work/request" >"$work/answered" 2>"$log" &&
        cmp -s "$work/answered" "$work/expected"; then
        pass
    else
        fail "$program does not answer the request in the file named"
    fi
done
finish
