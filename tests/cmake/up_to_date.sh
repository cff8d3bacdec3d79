#!/usr/bin/env bash
# Builds that settle: with Unix Makefiles, Ninja and Ninja Multi-Config, a
# project whose resource libraries and include files hold the names that
# Make, Ninja and CMake read specially (those that each generator takes)
# builds, and a second build has nothing to do (ninja -n -d explain, or the
# build's log and the outputs' times for Make); a change to a file of such a
# name is still seen. With the Makefile generators, a file of a name that no
# Makefile dependency carries (% : \), added to a walked folder after the
# configure step, stops the build naming it, and the build recovers once
# the file is removed or renamed.
#
# Usage: up_to_date.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
# shellcheck source=../lib/resources_project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
ulimit -f 65536
[ "${#generators[@]}" -gt 1 ] && generators+=("Ninja Multi-Config")

# The names every generator carries, in a walked folder and under FILES,
# and those only Ninja carries in a walked folder.
# shellcheck disable=SC2016 # names that Make or CMake would expand
portable_names=('$(X).txt' '${Y}.txt' '#hash.txt' 'a b.txt' 'é.txt' 'close]d.txt' 'a(b).txt')
ninja_names=('50%.txt' 'notes: draft.txt' 'back\slash.txt')
# shellcheck disable=SC2016
listed_names=('#hash.txt' 'a b.txt' '${Y}.txt')
# The names cquote_add_literals takes with every generator.
# shellcheck disable=SC2016
literal_names=('50%.txt' '$(HOME).txt' 'notes: draft.txt' 'hash#.txt' 'back\slash.txt'
    'a=b.txt' 'trailing space ' 'été ünï.txt' "it's & (c).txt")

# settled LABEL BINARY GENERATOR: a second build of BINARY has nothing to do.
settled() {
    local label=$1 bin=$2 generator=$3 rebuilt
    if [[ $generator == Ninja* ]]; then
        "$cmake" --build "$bin" -- -n -d explain >"$bin.settled" 2>&1
        if grep -q "no work to do" "$bin.settled"; then
            pass
        else
            fail "$label: a second build has work to do:"
            grep -m 6 "explain" "$bin.settled"
        fi
        return
    fi
    touch "$bin.mark"
    "$cmake" --build "$bin" >"$bin.settled" 2>&1
    rebuilt=$(find "$bin" -newer "$bin.mark" -type f \( -name '*.inc' -o -name '*.h' -o \
        -name '*.c' -o -name '*.o' -o -name '*.a' -o -name show -o -name literals \) | head -n 3)
    if [ -z "$rebuilt" ] && ! grep -qE "Building|Linking|Writing|Generating" "$bin.settled"; then
        pass
    else
        fail "$label: a second build rebuilt: $rebuilt"
        grep -m 6 -E "Building|Linking|Writing|Generating" "$bin.settled"
    fi
}

names_settle() {
    local generator=$1 src=$work/names-${1// /-} bin name files="" literals="" body
    bin=$src-build
    mkdir -p "$src/site" "$src/in"
    local walked=("${portable_names[@]}")
    [[ $generator == Ninja* ]] && walked+=("${ninja_names[@]}")
    for name in "${walked[@]}"; do printf '%s\n' "$name" >"$src/site/$name"; done
    for name in "${listed_names[@]}"; do files+=" [==[site/$name]==]"; done
    for name in "${literal_names[@]}"; do
        printf '%s\n' "$name" >"$src/in/$name"
        literals+=" [==[in/$name]==]"
    done
    printf 'int main(void) { return 0; }\n' >"$src/literals.c"
    body="cquote_add_resources(assets DIRECTORIES site)
cquote_add_resources(listed NAMESPACE listed FILES$files)
$(show show assets assets)
target_link_libraries(show PRIVATE listed)
add_executable(literals literals.c)
cquote_add_literals(literals$literals)"
    project "$src" C "$body"
    step "$generator: the names build" build_shown "$src" "$bin" "$generator" || return
    settled "$generator: the names" "$bin" "$generator"
    # A change to a file of such a name is seen, and settles too.
    printf 'changed\n' >>"$src/site/#hash.txt"
    rebuild "$bin"
    local program=$bin/show
    [ "$generator" = "Ninja Multi-Config" ] && program=$bin/Debug/show
    gives "$generator: #hash.txt changed" "$program" "site/#hash.txt" "$src/site/#hash.txt"
    settled "$generator: the names after a change" "$bin" "$generator"
}

# late_name NAME: with Unix Makefiles, NAME added to a walked folder after
# the configure step stops the build, naming it, as long as it is there;
# removed, or renamed, the build recovers and settles.
late_name() {
    local name=$1 src=$work/late bin=$work/late-build
    stops "Unix Makefiles: $name added later" "$src/site/$name" "rename it" -- \
        rebuild_shown "$bin"
    stops "Unix Makefiles: $name still there" "$src/site/$name" -- rebuild_shown "$bin"
    mv "$src/site/$name" "$src/site/renamed.txt"
    check "Unix Makefiles: $name renamed: the build recovers" rebuild_shown "$bin"
    gives "Unix Makefiles: $name renamed" "$bin/show" "site/renamed.txt" "$src/site/renamed.txt"
    settled "Unix Makefiles: $name renamed" "$bin" "Unix Makefiles"
    printf '%s\n' "$name" >"$src/site/$name"
    rebuild "$bin"
    rm "$src/site/$name" "$src/site/renamed.txt"
    check "Unix Makefiles: $name removed: the build recovers" rebuild_shown "$bin"
    settled "Unix Makefiles: $name removed" "$bin" "Unix Makefiles"
}

late_names() {
    local src=$work/late bin=$work/late-build name
    mkdir -p "$src/site"
    printf 'a\n' >"$src/site/a.txt"
    project "$src" C "cquote_add_resources(assets DIRECTORIES site)
$(show show assets assets)"
    build_shown "$src" "$bin" "Unix Makefiles" >/dev/null || { fail "the late names' project"; return; }
    for name in "${ninja_names[@]}" 'a:b.txt'; do
        printf '%s\n' "$name" >"$src/site/$name"
        late_name "$name"
    done
}

for generator in "${generators[@]}"; do
    names_settle "$generator"
done
late_names
finish
