#!/usr/bin/env bash
# In a Windows build, through the launcher (Wine): cquote-embed --resources
# reads its inputs in binary. The C and C++ units that the Windows build
# writes for the fixtures, compiled by the cross compilers and run there
# too, give back every file, CR LF and 0x1A included; the outputs have LF
# line ends only.
#
# Usage: resources_windows_round_trip.sh CQUOTE_EMBED SOURCE_DIR CROSS_CC CROSS_CXX LAUNCHER...
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
cross_cc=$1
cross_cxx=$2
launcher=("${@:3}")
trigraph_folder="what"  # '?' cannot be in a Windows file name

# The Windows build of cquote-embed, run through the launcher (Wine), reads
# its inputs in binary: the C and C++ units it writes, built by the cross
# compilers and run there too, give back every file, CR LF and 0x1A
# included; and it writes LF line ends only.
windows_round_trip() {
    make_fixtures in
    fixture_count=$(find in -type f | wc -l)
    local language unit
    for language in c c++; do
        if ! "${launcher[@]}" "$embed" --resources fixtures --language "$language" --base in \
            --output-dir "unit_$language" in 2>generate.err; then
            fail "$language: cquote-embed did not write the unit: $(cat generate.err)"
            continue
        fi
        unit=$(find "unit_$language" -name 'fixtures_data.*')
        if [ "$(tr -cd '\r' <"$unit" | wc -c)" = 0 ] && [ "$(tr -cd '\r' <unit_$language/fixtures.h | wc -c)" = 0 ]; then
            pass
        else
            fail "$language: the outputs hold carriage returns"
        fi
        rm -rf read && mkdir read
        if ! { "$cross_cc" -std=c11 "${strict[@]}" -I"unit_$language" -c "$programs/dump.c" -o dump.o &&
            if [ "$language" = c ]; then
                "$cross_cc" -std=c11 "${strict[@]}" "$unit" dump.o -o reader.exe
            else
                "$cross_cxx" -std=c++14 "${strict[@]}" "$unit" dump.o -o reader.exe
            fi; } >compile.log 2>&1; then
            fail "$language: the unit does not build: $(head -n 5 compile.log)"
            continue
        fi
        if ! "${launcher[@]}" ./reader.exe dump read >manifest.crlf 2>reader.err; then
            fail "$language: the reader failed: $(cat reader.err)"
            continue
        fi
        tr -d '\r' <manifest.crlf >manifest
        local why
        if why=$(same_bytes manifest read); then
            pass
            echo "ok: $language unit of the Windows build: $fixture_count resources are their files"
        else
            fail "$language unit of the Windows build: $why"
        fi
    done
}

windows_round_trip
finish_skipped
