#!/usr/bin/env bash
# The data units of the fixtures of resources_unit_round_trip.sh measured:
# with msvc_limits (every literal at most 16,380 characters between its
# quotes; in C, every joined string at most 16,380 bytes with its NUL), and
# the C rows' widths; no trigraph sequence and no NUL byte anywhere.
#
# Usage: resources_unit_limits.sh CQUOTE_EMBED SOURCE_DIR ROUND_TRIP_FIXTURES MSVC_LIMITS
# MSVC_LIMITS is "none" where it is not built: that part is then skipped
# (exit status 77 once the rest has passed).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
fixture_writer=$1
msvc_limits=$2

unit_limits() {
    make_fixtures in
    if ! generate c c_unit || ! generate c++ cpp_unit; then
        fail "cquote-embed did not write the units: $(cat generate.err)"
        return
    fi
    local unit=c_unit/fixtures_data.c
    # The rows: static const char resource_N[R][K], and the index's sizes.
    local rows
    rows=$(awk '
        /^static const char resource_[0-9]+\[[0-9]+\]\[[0-9]+\] = \{$/ {
            split($4, parts, /[][]/); shape[substr(parts[1], 10)] = parts[2] " " parts[4]
        }
        match($0, /\(const char\*\)resource_[0-9]+, [0-9]+, resource_digests\[/) {
            split(substr($0, RSTART + 22), fields, /[, }]+/); n = fields[1]; size = fields[2]
            split(shape[n], rk, " ")
            if (rk[2] > 16379 || rk[2] != int((size + 1 + rk[1] - 1) / rk[1])) {
                print "resource_" n ": " rk[1] " rows of " rk[2] " for " size " bytes"
            }
            checked++
        }
        END { if (checked == 0) print "no rows found" }' "$unit")
    if [ -z "$rows" ]; then
        pass
        echo "ok: every C resource is rows of K <= 16379 bytes, K = ceil((size + 1) / R)"
    else
        fail "C rows: $rows"
    fi
    local file
    for file in "$unit" cpp_unit/fixtures_data.cpp; do
        if grep -q -a -E '\?\?[=/'"'"'()!<>-]' "$file"; then
            fail "$file holds a trigraph sequence: $(grep -a -o -E '.{0,10}\?\?[=/'"'"'()!<>-]' "$file" | head -n 3)"
        else
            pass
        fi
        if [ "$(tr -cd '\000' <"$file" | wc -c)" != 0 ]; then
            fail "$file holds a NUL byte"
        else
            pass
        fi
        # Each literal stands on a line of its own: no line is longer than
        # one literal of 16,380 characters, its quotes and a comma.
        local longest
        longest=$(awk '{ if (length($0) > max) max = length($0) } END { print max + 0 }' "$file")
        if [ "$longest" -le 16383 ]; then
            pass
        else
            fail "$file has a line of $longest characters"
        fi
    done
    if [ "$msvc_limits" = none ] || [ ! -x "$msvc_limits" ]; then
        skip "msvc_limits is not built"
        some_skipped=1
        return
    fi
    if "$msvc_limits" --max-literal 16380 --max-joined 16380 "$unit" >limits.log 2>&1; then
        pass
        echo "ok: msvc_limits: the C unit's literals and joined strings are within 16,380"
    else
        fail "msvc_limits on the C unit: $(head -n 5 limits.log)"
    fi
    if "$msvc_limits" --max-literal 16380 --max-joined 100000000 cpp_unit/fixtures_data.cpp \
        >limits.log 2>&1; then
        pass
        echo "ok: msvc_limits: the C++ unit's literals are within 16,380 characters"
    else
        fail "msvc_limits on the C++ unit: $(head -n 5 limits.log)"
    fi
    # The measure sees a C unit over the limit: the 1 MiB line as one row.
    printf 'static const char r[] = "%s";\n' "$(repeat 16381 z)" >over.c
    if ! "$msvc_limits" --max-literal 16380 --max-joined 16380 over.c >/dev/null 2>&1; then
        pass
    else
        fail "msvc_limits takes a literal of 16,381 characters"
    fi
}

unit_limits
finish_skipped
