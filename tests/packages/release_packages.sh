#!/usr/bin/env bash
# Builds the release packages of a build folder with cpack and checks what
# each holds: the Windows build's ZIP, or the .tar.gz and (on Linux) the .deb,
# on which lintian finds nothing to say, and the source package, made from
# what git tracks. The programs in each package run. With SOURCE_DATE_EPOCH
# set, a second cpack run makes the same bytes, under another umask too.
#
# Usage: release_packages.sh CPACK BUILD_DIR SOURCE_DIR VERSION PLATFORM [LAUNCHER...]
# VERSION is the one the programs print, with its pre-release mark if any
# (1.1.0-dev), which the .deb spells as Debian sorts it (1.1.0~dev);
# PLATFORM is windows, linux or other; LAUNCHER, when given, runs a Windows
# program (Wine).
set -u

cpack=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
version=$4
deb_version=${version//-/\~}
platform=$5
shift 5
launcher=("$@")

. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
cd "$work" || exit 1

# A release's time, as a release build sets it.
export SOURCE_DATE_EPOCH=1766361600
# cpack_in UMASK CONFIG FOLDER: runs cpack with CONFIG, its packages put in
# FOLDER, under UMASK; ends the script if it fails.
cpack_in() {
    if ! (umask "$1" && "$cpack" --config "$2" -B "$work/$3") >cpack.log 2>&1; then
        cat cpack.log
        echo "FAIL: cpack failed"
        exit 1
    fi
}
# Once with the umask of a system's accounts, once with the one Debian and
# Ubuntu give a desktop user: both make the same bytes.
cpack_in 022 "$build/CPackConfig.cmake" packages
cpack_in 002 "$build/CPackConfig.cmake" again
# same_package A B: A and B are the same bytes; else where they differ, and
# for a ZIP what the two listings say.
same_package() {
    cmp "$1" "$2" && return
    if [[ $1 = *.zip ]] && command -v zipinfo >/dev/null; then
        diff <(zipinfo -v "$1") <(zipinfo -v "$2") | head -n 20
    elif [[ $1 = *.tar.gz ]]; then
        diff <(tar -tvzf "$1") <(tar -tvzf "$2") | head -n 20
    fi
    return 1
}
for package in packages/*.zip packages/*.tar.gz packages/*.deb; do
    [ -f "$package" ] || continue
    check "$package: a second cpack run, with umask 002, makes the same bytes" \
        same_package "$package" "again/${package#*/}"
done

printf 'say "hi"\n' >sample
lf_literals=$'"say \\"hi\\"\\n"\n""\n'
# contents ROOT LICENSE FILE...: ROOT holds every FILE, each man page among
# them (compressed when its name ends in .gz) names this version, and
# LICENSE is the project's licence.
contents() {
    local root=$1 license=$2 file page
    shift 2
    for file in "$@"; do
        check "$root holds $file" test -f "$root/$file"
        if [[ $file = */man1/* ]]; then
            page=$(basename "$file" .gz)
            page=${page%.1}
            check "$root: the man page $file names version $version" \
                grep -q "^\.TH ${page^^} 1 .* \"cquote $version\"" \
                <(if [[ $file = *.gz ]]; then gzip -dc "$root/$file"; else cat "$root/$file"; fi)
        fi
    done
    check "$root: $license is the project's licence" cmp -s "$source/LICENSE" "$root/$license"
}
# broken_links FOLDER: the relative links of the Markdown files in FOLDER
# and below that lead to nothing there, one a line as FILE: TARGET.
# CONTRIBUTING.md, installed because the README and the manual link to it,
# is a guide to the sources, and its links lead into them.
broken_links() {
    local folder=$1 file target
    while IFS= read -r -d '' file; do
        while IFS= read -r target; do
            target=${target%%#*}
            if [ -n "$target" ] && [ ! -e "$(dirname "$file")/$target" ]; then
                echo "${file#"$folder"/}: $target"
            fi
        done < <(grep -o '](\([^)]*\))' "$file" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:')
    done < <(find "$folder" -name '*.md' ! -name CONTRIBUTING.md -print0)
}
# documents FOLDER: FOLDER holds the README and the manual, whose links
# lead to the files installed beside them.
documents() {
    check "$1 holds the README" test -f "$1/README.md"
    check "$1 holds the manual" test -f "$1/docs/cmake.md"
    local broken
    broken=$(broken_links "$1")
    check "$1: every link of the installed documents leads somewhere: $broken" test -z "$broken"
}
# converts NAME WANT PROGRAM...: the program turns the sample into WANT.
converts() {
    local label=$1 want=$2
    shift 2
    check "$label converts a sample" test "$("$@" sample | od -An -c)" = "$(printf '%s' "$want" | od -An -c)"
}
# embeds NAME PROGRAM...: cquote-embed answers --help and --version, and
# writes the sample's include file, with LF line ends on every system.
answers_help() {
    local out
    out=$("$@" --help) && [[ $out = "Usage: cquote-embed"* ]]
}
writes_include() {
    rm -f sample.inc
    "$@" sample sample.inc && holds sample.inc "$lf_literals"
}
embeds() {
    local label=$1
    shift
    check "$label answers --help" answers_help "$@"
    check "$label prints version $version" test "$("$@" --version | tr -d '\r')" = "cquote-embed $version"
    check "$label writes an include file" writes_include "$@"
}

case "$platform" in
windows)
    zip=packages/cquote-$version-win64.zip
    if [ ! -f "$zip" ]; then
        fail "no $zip; cpack made: $(ls packages)"
    elif ! command -v unzip >/dev/null; then
        skip "the ZIP's contents: unzip is not installed"
    else
        unzip -q "$zip" -d zip
        root=zip/cquote-$version-win64
        contents "$root" LICENSE bin/cquote.exe bin/cquote-embed.exe README.md LICENSE \
            share/man/man1/cquote.1 share/man/man1/cquote-embed.1
        documents "$root"
        converts "the ZIP's cquote.exe" $'"say \\"hi\\"\\n"\r\n""\r\n' "${launcher[@]}" "$root/bin/cquote.exe"
        embeds "the ZIP's cquote-embed.exe" "${launcher[@]}" "$root/bin/cquote-embed.exe"
    fi
    ;;
*)
    # The name says the system and the processor.
    tarball=packages/cquote-$version-$(uname -s)-$(uname -m).tar.gz
    if [ ! -f "$tarball" ]; then
        fail "no $tarball; cpack made: $(ls packages)"
    else
        mkdir tgz && tar -xzf "$tarball" -C tgz
        root=tgz/cquote-$version-$(uname -s)-$(uname -m)
        contents "$root" share/doc/cquote/LICENSE bin/cquote bin/cquote-embed \
            share/doc/cquote/README.md share/doc/cquote/LICENSE \
            share/man/man1/cquote.1 share/man/man1/cquote-embed.1
        documents "$root/share/doc/cquote"
        converts "the .tar.gz's cquote" "$lf_literals" "$root/bin/cquote"
        embeds "the .tar.gz's cquote-embed" "$root/bin/cquote-embed"
    fi
    ;;
esac

if [ "$platform" = linux ]; then
    deb=(packages/cquote_"$deb_version"_*.deb)
    if [ ! -f "${deb[0]}" ]; then
        fail "no .deb; cpack made: $(ls packages)"
    elif ! command -v dpkg-deb >/dev/null; then
        skip "the .deb's contents: dpkg-deb is not installed"
    else
        dpkg-deb -x "${deb[0]}" deb
        contents deb usr/share/doc/cquote/copyright usr/bin/cquote usr/bin/cquote-embed \
            usr/share/doc/cquote/copyright usr/share/doc/cquote/changelog.gz \
            usr/share/man/man1/cquote.1.gz usr/share/man/man1/cquote-embed.1.gz
        field() { dpkg-deb -f "${deb[0]}" "$1"; }
        check ".deb: Package is cquote" test "$(field Package)" = cquote
        check ".deb: Version is $deb_version" test "$(field Version)" = "$deb_version"
        check ".deb: a maintainer, Name <address>" grep -qE '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)"
        check ".deb: a one-line description" test -n "$(field Description | head -n 1)"
        if command -v dpkg-shlibdeps >/dev/null; then
            # A statically linked program needs no library; one linked to
            # the shared runtime depends on it.
            if readelf -d deb/usr/bin/cquote 2>/dev/null | grep -q NEEDED; then
                check ".deb: depends on the C library" grep -q 'libc6' <<<"$(field Depends)"
            else
                check ".deb: a static program depends on nothing" test -z "$(field Depends)"
            fi
        else
            skip ".deb's dependencies: dpkg-shlibdeps (dpkg-dev) is not installed to list them"
        fi
        documents deb/usr/share/doc/cquote
        converts "the .deb's /usr/bin/cquote" "$lf_literals" deb/usr/bin/cquote
        embeds "the .deb's /usr/bin/cquote-embed" deb/usr/bin/cquote-embed
        if command -v lintian >/dev/null; then
            # No error or warning, and none of the informational and
            # experimental tags a careless package earns: a compiler's notes
            # in the programs, the licence beside the copyright file.
            lintian -I -E --pedantic "${deb[0]}" >lintian.log 2>&1
            check ".deb: lintian finds no error or warning: $(grep -E '^[EW]:' lintian.log)" \
                test -z "$(grep -E '^[EW]:' lintian.log)"
            for tag in binary-has-unneeded-section extra-license-file duplicate-files; do
                check ".deb: lintian finds no $tag: $(grep -F ": $tag " lintian.log)" \
                    test -z "$(grep -F ": $tag " lintian.log)"
            done
        else
            skip ".deb: lintian is not installed"
        fi
    fi
fi

# The source package: the files git tracks at the commit checked out, with
# neither what the working tree holds besides nor the version control's own.
# source_list PACKAGE: the files of the source package PACKAGE, one a line.
source_list() {
    tar -tzf "$1" | sed "s|^cquote-$version-Source/||" | grep -v '/$' | sort
}
# tracked_files TREE: the files git tracks at TREE's commit, less the
# version control's own files, one a line.
tracked_files() {
    git -C "$1" ls-tree -r --name-only HEAD | grep -v '^\.git' | sort
}
source_package=cquote-$version-Source.tar.gz
if [ "$platform" != windows ]; then
    cpack_in 022 "$build/CPackSourceConfig.cmake" source
    source_list "source/$source_package" >source.list
    for file in CMakeLists.txt src/cquote/main.cpp; do
        check "the source package holds $file" grep -qxF "$file" source.list
    done
    check "the source package holds no build folder or version control file" \
        test -z "$(grep -E '^(build[^/]*|out)/|(^|/)\.git' source.list)"
    if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        skip "the source package against git: $source is not a git checkout"
    else
        check "the source package holds every file git tracks but its own" \
            diff <(tracked_files "$source") source.list

        # Two checkouts of the working tree's tracked files, made with umask
        # 022 and 002, which hold files git does not track: their source
        # packages leave those out, and are the same bytes.
        cmake=$(dirname "$cpack")/cmake
        prefix=$(git -C "$source" rev-parse --show-prefix)
        untracked=(.env notes.txt cmake-build-debug/CMakeCache.txt _build/build.ninja src/scratch.cpp)
        # checkout UMASK: makes the checkout clone-UMASK and configures it,
        # in a subshell of its own umask.
        checkout() (
            mask=$1 clone=$work/clone-$1
            umask "$mask"
            git clone -q --shared --no-checkout "$source" "$clone" &&
                git -C "$clone" checkout -q --detach "$(git -C "$source" rev-parse HEAD)" || return
            if ! git -C "$source" diff --quiet HEAD; then
                git -C "$source" diff --binary HEAD | git -C "$clone" apply --index &&
                    git -C "$clone" -c user.name=cquote -c user.email=cquote@example.org \
                        commit -q -m "The working tree's changes" || return
            fi
            local file
            for file in "${untracked[@]}"; do
                mkdir -p "$clone/$prefix$(dirname "$file")" && echo untracked >"$clone/$prefix$file"
            done
            # One configure takes the release's time from SOURCE_DATE_EPOCH,
            # the other from the commit.
            if [ "$mask" = 002 ]; then unset SOURCE_DATE_EPOCH; fi
            "$cmake" -S "$clone/$prefix" -B "$clone/$prefix/_build" -DCQUOTE_BUILD_TESTS=OFF
        )
        checkout 022 >configure-022.log 2>&1 &
        first=$!
        checkout 002 >configure-002.log 2>&1
        second=$?
        if ! wait "$first" || [ "$second" != 0 ]; then
            cat configure-022.log configure-002.log
            fail "the checkouts do not configure"
        else
            for mask in 022 002; do
                cpack_in "$mask" "$work/clone-$mask/$prefix/_build/CPackSourceConfig.cmake" "source-$mask"
            done
            source_list "source-002/$source_package" >clone-source.list
            for file in "${untracked[@]}"; do
                check "the source package leaves out the untracked $file" \
                    test -z "$(grep -xF "$file" clone-source.list)"
            done
            check "checkouts made with umask 022 and 002 give the same source package" \
                same_package "source-022/$source_package" "source-002/$source_package"

            # The source package, unpacked where git tracks nothing, makes
            # itself again.
            mkdir unpacked && tar -xzf "source-022/$source_package" -C unpacked
            unpacked=unpacked/cquote-$version-Source
            if ! "$cmake" -S "$unpacked" -B "$unpacked/_build" -DCQUOTE_BUILD_TESTS=OFF \
                >configure.log 2>&1; then
                cat configure.log
                fail "the unpacked source package does not configure"
            else
                cpack_in 022 "$work/$unpacked/_build/CPackSourceConfig.cmake" source-again
                check "the unpacked source package makes the same source package" \
                    same_package "source-022/$source_package" "source-again/$source_package"
            fi

            # dated BUILD DATE TIME: the man pages and the .deb's changelog
            # that configure wrote into BUILD give the release's DATE and TIME.
            dated() {
                local page
                for page in cquote cquote-embed; do
                    grep -qxF ".TH ${page^^} 1 $2 \"cquote $version\" \"User Commands\"" \
                        "$1/man/$page.1" || return
                done
                grep -q "^ -- .*>  $3\$" "$1/debian/changelog" &&
                    grep -q "^cquote ($deb_version) " "$1/debian/changelog"
            }
            check "the man pages and changelog are dated by SOURCE_DATE_EPOCH" \
                dated "clone-022/$prefix/_build" 2025-12-22 "Mon, 22 Dec 2025 00:00:00 +0000"
            commit_time=$(git -C "clone-002/$prefix" log -1 --format=%ct -- .)
            check "without SOURCE_DATE_EPOCH, by the last commit" \
                dated "clone-002/$prefix/_build" "$(date -u -d "@$commit_time" +%F)" \
                "$(LC_ALL=C date -u -d "@$commit_time" '+%a, %d %b %Y %H:%M:%S +0000')"
        fi
    fi
fi

finish
