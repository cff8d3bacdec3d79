# shellcheck shell=bash
# What the object-mode tests share, sourced by them after checks.sh:
#
# listed_bytes LISTING FOLDER FROM COUNT: LISTING ("POSITION PATH" lines, as
# tests/fixtures/embed_resources/dump.c prints them) names COUNT resources,
# each of which FOLDER/POSITION holds as the file FROM/PATH holds it.
listed_bytes() {
    local listing=$1 folder=$2 from=$3 expected=$4 position path count=0
    while read -r position path; do
        path=${path%$'\r'}  # a Windows program's text-mode line end
        check "$folder: $path read back" cmp "$from/$path" "$folder/$position"
        count=$((count + 1))
    done <"$listing"
    check "$folder: every resource listed ($count)" [ "$count" = "$expected" ]
}
