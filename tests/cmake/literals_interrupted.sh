#!/usr/bin/env bash
# Interrupted conversions of cquote_add_literals, with Unix Makefiles, Ninja
# and Ninja Multi-Config: the next build converts again, and the program
# embeds its file byte for byte.
#   - Killed: strace holds cquote-embed at a chosen system call (after its
#     first write, after a later one, before the rename of its output), and
#     the whole build is then killed with SIGKILL, as a CI timeout or the OOM
#     killer does; or cquote-embed alone is killed there. From clean, and after a change
#     of the file, when an older include file is in place.
#   - Full disk: the include folder is a small tmpfs, and the conversion
#     fails halfway; the include file is then its older self, or absent when
#     it was deleted by hand, never a part. Once there is room, the next
#     build converts again. Skipped where no tmpfs can be mounted.
#
# Usage: literals_interrupted.sh CMAKE CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/literals_common.sh"
mounts=()
cleanup() {
    local mount
    for mount in "${mounts[@]}"; do umount "$mount" 2>/dev/null; done
    end_work_folder
}
trap cleanup EXIT

tracer=yes
if ! command -v strace >/dev/null; then
    skip "strace is not installed: no conversion is held at a system call and killed"
    tracer=""
fi

# The converter: cquote-embed, run under strace with the system call rule of
# the file "point" when it exists.
point=$work/point
cat >"$work/embed" <<SH
#!/bin/sh
if [ -s "$point" ] && [ "\$1" != --help ]; then
    exec strace -f -o /dev/null --seccomp-bpf -e trace=write,writev,rename,renameat,renameat2 \\
        -e "\$(cat "$point")" "$embed" "\$@"
fi
exec "$embed" "\$@"
SH
chmod +x "$work/embed"

src=$work/src
mkdir -p "$src"
cat >"$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(killed LANGUAGES C)
include("$source_dir/cmake/cquoteLiterals.cmake")
add_executable(print_text main.c)
cquote_add_literals(print_text text.txt)
CMAKE
cat >"$src/main.c" <<'C'
#include <stdio.h>
static const char text[] =
#include "text.txt.inc"
    ;
int main(void) {
    fwrite(text, 1, sizeof text - 1, stdout);
    return 0;
}
C

# text BYTES: writes a text of about BYTES bytes, different each time, into
# the project's file.
round=0
text() {
    round=$((round + 1))
    sleep 1
    awk -v n="$1" -v r="$round" 'BEGIN {
        for (i = 0; i * 40 < n; i++) printf "%d line %d, \"quoted\" \\ and\ttab\n", r, i }' \
        >"$src/text.txt"
}

# embeds BUILD LABEL: the program prints the file as it is.
embeds() {
    local program=$1/print_text
    [ -x "$1/Debug/print_text" ] && program=$1/Debug/print_text
    if "$program" | cmp -s - "$src/text.txt"; then pass; else fail "$2: the program's text differs"; fi
}

# build BUILD LOG: builds, in a session of its own.
build() {
    setsid "$cmake" --build "$1" --config Debug >"$2" 2>&1
}

# stopped_build BUILD LABEL WHAT: runs a build until strace holds
# cquote-embed (in a tracing stop), then kills with SIGKILL the build's
# whole session (WHAT: build) or cquote-embed alone (WHAT: cquote-embed),
# and waits for the build to end; it must fail.
stopped_build() {
    local sid held tries=0
    setsid "$cmake" --build "$1" --config Debug >"$work/log" 2>&1 &
    sid=$!
    while kill -0 "$sid" 2>/dev/null; do
        held=$(ps -o pid=,stat= -s "$sid" | awk '$2 ~ /^[tT]/ { print $1; exit }')
        if [ -n "$held" ]; then
            if [ "$3" = build ]; then
                kill -KILL -- "-$sid"
            else
                # strace, which holds it, too: it would sleep on.
                kill -KILL "$held" "$(ps -o ppid= -p "$held")"
            fi
            if wait "$sid" 2>/dev/null; then fail "$2: the build succeeded"; else pass; fi
            return
        fi
        tries=$((tries + 1))
        if [ $tries -gt 600 ]; then
            kill -KILL -- "-$sid"
            break
        fi
        sleep 0.05
    done
    wait "$sid" 2>/dev/null
    fail "$2: cquote-embed never reached the system call"
}

# untouched INC BEFORE LABEL: INC is the copy BEFORE, or absent when BEFORE
# is absent.
untouched() {
    if [ -e "$2" ]; then
        if cmp -s "$1" "$2"; then pass; else fail "$3: the include file changed"; fi
    elif [ -e "$1" ]; then
        fail "$3: an include file was left where there was none"
    else
        pass
    fi
}

# killed HOW RULE STATE: in the build $bin of $generator, with the include
# file $inc, the conversion held by the strace rule RULE is killed as HOW
# says (the whole build, or cquote-embed alone), from clean or after a change
# of the file (STATE): the include file is as it was, and the next build
# embeds the file.
killed() {
    local how=$1 rule=$2 state=$3 label="$generator, $1, $3"
    if [ "$state" = "from clean" ]; then rm -f "$inc"; else text 1000000; fi
    rm -f "$work/before"
    [ -e "$inc" ] && cp "$inc" "$work/before"
    printf '%s\n' "$rule" >"$point"
    stopped_build "$bin" "$label" "${how%% killed*}"
    untouched "$inc" "$work/before" "$label"
    rm -f "$point"
    if build "$bin" "$work/log"; then embeds "$bin" "$label"; else
        fail "$label: the next build failed"
        tail -n 20 "$work/log"
    fi
}
# The strace rules: cquote-embed held after its Nth write (when=N), or
# before the rename of its output.
after_write=inject=write,writev:delay_exit=30000000:when
before_rename=inject=rename,renameat,renameat2:delay_enter=30000000

generators=()
cmake_generators multi
for generator in "${generators[@]}"; do
    [ -n "$tracer" ] || break
    bin=$work/build-${generator// /-}
    inc=$bin/cquote_literals/print_text/text.txt.inc
    text 1000000
    rm -f "$point"
    if ! "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$work/embed" \
        >"$work/log" 2>&1; then
        fail "$generator: configure failed"
        cat "$work/log"
        continue
    fi
    killed "build killed after the first write"      "$after_write=1" "from clean"
    killed "build killed after the first write"      "$after_write=1" "after a change"
    killed "build killed after a later write"        "$after_write=4" "after a change"
    killed "build killed before the rename"          "$before_rename" "from clean"
    killed "build killed before the rename"          "$before_rename" "after a change"
    killed "cquote-embed killed after a later write" "$after_write=3" "after a change"
    killed "cquote-embed killed before the rename"   "$before_rename" "from clean"
done

# --- A full disk --------------------------------------------------------------
for generator in "${generators[@]}"; do
    bin=$work/full-${generator// /-}
    mount_point=$bin/cquote_literals/print_text
    inc=$mount_point/text.txt.inc
    mkdir -p "$mount_point"
    if ! mount -t tmpfs -o size=1m tmpfs "$mount_point" 2>"$work/log"; then
        skip "no tmpfs can be mounted here ($(cat "$work/log")): no full-disk conversion"
        break
    fi
    mounts+=("$mount_point")
    text 200000
    if ! "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$work/embed" \
        >"$work/log" 2>&1 || ! build "$bin" "$work/log"; then
        fail "$generator: the build on a tmpfs failed"
        tail -n 20 "$work/log"
        continue
    fi
    embeds "$bin" "$generator, on a tmpfs"
    for state in "after a change" "deleted by hand"; do
        label="$generator, a full disk, $state"
        mount -o remount,size=1m "$mount_point"
        rm -f "$work/before"
        if [ "$state" = "deleted by hand" ]; then rm -f "$inc"; else cp "$inc" "$work/before"; fi
        # Too large for the disk.
        text 2000000
        if build "$bin" "$work/log"; then fail "$label: the build succeeded"; else pass; fi
        untouched "$inc" "$work/before" "$label"
        if [ "$(find "$mount_point" -type f ! -name text.txt.inc | wc -l)" = 0 ]; then pass; else
            fail "$label: a temporary file was left: $(ls -A "$mount_point")"
        fi
        mount -o remount,size=16m "$mount_point"
        if build "$bin" "$work/log"; then embeds "$bin" "$label, once there is room"; else
            fail "$label: the build once there is room failed"
            tail -n 20 "$work/log"
        fi
        text 200000
        build "$bin" "$work/log"
    done
done
finish
