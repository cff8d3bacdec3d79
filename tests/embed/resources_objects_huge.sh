#!/usr/bin/env bash
# More than 2 GiB of resources in one program, in object mode: a sparse
# 3 GiB file and a small one, linked with gcc and GNU ld with the default
# code model, x86-64's large-data section keeping the program's own code and
# data in reach; the 3 GiB resource's first, middle and last bytes and the
# small one read back through the index. It writes about 6 GiB (the object
# and the program are not sparse) and takes a minute or so: it runs when
# CQUOTE_TEST_HUGE=1 and is a skip otherwise (exit status 77), as it is when
# the folder has less than 8 GiB free.
#
# Usage: resources_objects_huge.sh CQUOTE_EMBED
set -u
embed=$1

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

if [ "${CQUOTE_TEST_HUGE:-}" != 1 ]; then
    skip "set CQUOTE_TEST_HUGE=1 to write about 6 GiB and link more than 2 GiB"
    finish || exit 1
    exit 77
fi
make_work_folder
cd "$work" || exit 1
free_kib=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt $((8 << 20)) ]; then
    skip "less than 8 GiB free in $work"
    finish || exit 1
    exit 77
fi
# Nothing written here is near 4 GiB.
ulimit -f $((4 << 20))

mkdir in
truncate -s 3G in/huge.bin
printf 'first' | dd of=in/huge.bin conv=notrunc status=none
printf 'middle' | dd of=in/huge.bin bs=1 seek=$((3 << 29)) conv=notrunc status=none
printf 'last' | dd of=in/huge.bin bs=1 seek=$(((3 << 30) - 4)) conv=notrunc status=none
printf 'small' >in/small.txt
cat >check.c <<'EOF'
#include <stdio.h>
#include <string.h>

#include "huge.h"

static const char own[] = "the program's own data";

int main(void) {
    const struct huge_resource* big = huge_find("huge.bin");
    const struct huge_resource* small = huge_find("small.txt");
    if (big == NULL || small == NULL || big->size != 3221225472u ||
        memcmp(big->data, "first", 5) != 0 || memcmp(big->data + 1610612736u, "middle", 6) != 0 ||
        memcmp(big->data + big->size - 4, "last", 5) != 0 || strcmp(small->data, "small") != 0) {
        return 1;
    }
    return puts(own) < 0;
}
EOF
if step "cquote-embed writes the library" "$embed" --resources huge --objects --base in \
    --output-dir out in &&
    step "the program links with gcc and GNU ld" gcc -std=c11 -Wall -Wextra -Wpedantic -Werror \
        -Iout check.c out/huge_data.c out/huge_bytes.o -o check; then
    check "the first, middle and last bytes, and the small resource, read back" ./check
fi
rm -rf in out check
finish
