#!/usr/bin/env bash
# Builds the release packages of a build folder with cpack and checks what
# each holds: the Windows build's ZIP, or the .tar.gz and (on Linux) the .deb,
# which lintian must pass without an error or a warning, and the source
# package. The program in each package converts a sample. With
# SOURCE_DATE_EPOCH set, a second cpack run makes the same bytes.
#
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION PLATFORM [LAUNCHER...]
# PLATFORM is windows, linux or other; LAUNCHER, when given, runs a Windows
# program (Wine).
set -u

cpack=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
version=$4
platform=$5
shift 5
launcher=("$@")

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# A release's time, as a release build sets it.
export SOURCE_DATE_EPOCH=1766361600
for run in packages again; do
    if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/$run" >cpack.log 2>&1; then
        cat cpack.log
        echo "FAIL: cpack failed"
        exit 1
    fi
done
# same_package A B: A and B are the same bytes; else where they differ, and
# for a ZIP what the two listings say.
same_package() {
    cmp "$1" "$2" && return
    if [[ $1 = *.zip ]] && command -v zipinfo >/dev/null; then
        diff <(zipinfo -v "$1") <(zipinfo -v "$2") | head -n 20
    fi
    return 1
}
for package in packages/*.zip packages/*.tar.gz packages/*.deb; do
    [ -f "$package" ] || continue
    check "$package: a second cpack run makes the same bytes" same_package "$package" "again/${package#*/}"
done

printf 'say "hi"\n' >sample
# contents ROOT MAN_PAGE LICENSE FILE...: ROOT holds every FILE, the man page
# ROOT/MAN_PAGE (compressed when it ends in .gz) names this version, and
# LICENSE is the project's licence.
contents() {
    local root=$1 man_page=$2 license=$3 file
    shift 3
    for file in "$@"; do
        check "$root holds $file" test -f "$root/$file"
    done
    check "$root: the man page names version $version" \
        grep -q "^\.TH CQUOTE 1 .* \"cquote $version\"" \
        <(if [[ $man_page = *.gz ]]; then gzip -dc "$root/$man_page"; else cat "$root/$man_page"; fi)
    check "$root: $license is the project's licence" cmp -s "$source/LICENSE" "$root/$license"
}
# converts NAME WANT PROGRAM...: the program turns the sample into WANT.
converts() {
    local label=$1 want=$2
    shift 2
    check "$label converts a sample" test "$("$@" sample | od -An -c)" = "$(printf '%s' "$want" | od -An -c)"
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
        contents "$root" share/man/man1/cquote.1 LICENSE bin/cquote.exe README.md LICENSE
        converts "the ZIP's cquote.exe" $'"say \\"hi\\"\\n"\r\n""\r\n' "${launcher[@]}" "$root/bin/cquote.exe"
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
        contents "$root" share/man/man1/cquote.1 share/doc/cquote/LICENSE \
            bin/cquote share/doc/cquote/README.md share/doc/cquote/LICENSE
        converts "the .tar.gz's cquote" $'"say \\"hi\\"\\n"\n""\n' "$root/bin/cquote"
    fi
    ;;
esac

if [ "$platform" = linux ]; then
    deb=(packages/cquote_"$version"_*.deb)
    if [ ! -f "${deb[0]}" ]; then
        fail "no .deb; cpack made: $(ls packages)"
    elif ! command -v dpkg-deb >/dev/null; then
        skip "the .deb's contents: dpkg-deb is not installed"
    else
        dpkg-deb -x "${deb[0]}" deb
        contents deb usr/share/man/man1/cquote.1.gz usr/share/doc/cquote/copyright \
            usr/bin/cquote usr/share/doc/cquote/copyright usr/share/doc/cquote/changelog.gz
        field() { dpkg-deb -f "${deb[0]}" "$1"; }
        check ".deb: Package is cquote" test "$(field Package)" = cquote
        check ".deb: Version is $version" test "$(field Version)" = "$version"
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
        converts "the .deb's /usr/bin/cquote" $'"say \\"hi\\"\\n"\n""\n' deb/usr/bin/cquote
        if command -v lintian >/dev/null; then
            if lintian --fail-on error,warning "${deb[0]}" >lintian.log 2>&1; then
                passed=$((passed + 1))
            else
                fail ".deb: lintian finds errors or warnings: $(grep -E '^[EW]:' lintian.log)"
            fi
        else
            skip ".deb: lintian is not installed"
        fi
    fi
fi

# The source package: the sources, without a build's files or the version
# control's.
if [ "$platform" != windows ]; then
    if ! "$cpack" --config "$build/CPackSourceConfig.cmake" -B "$work/source" >cpack.log 2>&1; then
        cat cpack.log
        fail "cpack made no source package"
    else
        tar -tzf "source/cquote-$version-Source.tar.gz" | sed "s|^cquote-$version-Source/||" >source.list
        for file in CMakeLists.txt src/main.cpp; do
            check "the source package holds $file" grep -qxF "$file" source.list
        done
        check "the source package holds no build folder or version control file" \
            test -z "$(grep -E '^(build[^/]*|out)/|(^|/)\.git' source.list)"
        if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            check "the source package holds every file of the repository but .gitignore" \
                test -z "$(git -C "$source" ls-files | grep -vx .gitignore | grep -vxFf source.list)"
        fi
    fi
fi

finish
