# shellcheck shell=bash
# Sourced by the benchmarks. Makes test inputs of exactly the size asked.
#
# make_corpus FILE BYTES writes FILE: bench/seed.txt repeated. The seed is
# prose and code in about the proportions of the files people embed; about 3%
# of its bytes are special (line ends, tabs, quotes and backslashes), as in
# ordinary source files and documents.
#
# make_kind KIND FILE BYTES writes FILE as one kind of text:
#   prose    the corpus above;
#   code     cquote's own C++ sources and tests, repeated;
#   json     indented JSON: objects with string values (about 15 special bytes
#            in every 64);
#   csv      CSV with quoted fields, quotes doubled inside them, and CR LF
#            line ends (RFC 4180);
#   quotes   nothing but double quotes;
#   newlines nothing but line feeds;
#   random   random bytes (a fixed seed, so every run sees the same bytes);
#   utf8     UTF-8 text: the prose with accented vowels, euro signs and
#            emoji, 31% of its bytes outside ASCII.
# `corpus_kinds` lists the kinds of cquote's benchmarks, in that order.
# shellcheck disable=SC2034 # used by the scripts that source this file
corpus_kinds="prose code json csv quotes newlines random"

corpus_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# repeat_to FILE BYTES: doubles FILE until it holds BYTES, then cuts it there.
repeat_to() {
    local file=$1 bytes=$2
    while [ "$(stat -c %s "$file")" -lt "$bytes" ]; do
        cat "$file" "$file" >"$file.grow"
        mv "$file.grow" "$file"
    done
    truncate -s "$bytes" "$file"
}

make_corpus() {
    cp "$corpus_dir/seed.txt" "$1"
    repeat_to "$1" "$2"
}

# The generated kinds are made from a seed of about a MiB that is repeated:
# long enough that the branch predictor cannot learn it.
json_seed() {
    awk 'BEGIN {
        srand(7)
        split("alpha beta gamma delta epsilon zeta eta theta iota kappa", word, " ")
        print "["
        for (i = 1; i <= 6000; i++) {
            printf "  {\n    \"id\": \"%06d\",\n", i
            printf "    \"name\": \"%s %s\",\n", word[int(rand() * 10) + 1], word[int(rand() * 10) + 1]
            printf "    \"tags\": [\"%s\", \"%s\"],\n", word[int(rand() * 10) + 1], word[int(rand() * 10) + 1]
            printf "    \"path\": \"C:\\\\data\\\\%s.txt\",\n", word[int(rand() * 10) + 1]
            printf "    \"note\": \"%s said \\\"%s\\\"\"\n", word[int(rand() * 10) + 1], word[int(rand() * 10) + 1]
            printf "  }%s\n", i < 6000 ? "," : ""
        }
        print "]"
    }'
}

csv_seed() {
    awk 'BEGIN {
        srand(11)
        split("Smith Jones Brown Taylor Wilson Evans Thomas Roberts Walker Wright", name, " ")
        split("London Leeds York Bath Hull Derby Ely Wells Ripon Truro", town, " ")
        printf "\"id\",\"name\",\"town\",\"comment\",\"amount\"\r\n"
        for (i = 1; i <= 16000; i++) {
            printf "%d,\"%s, %c.\",\"%s\",\"said \"\"%s\"\" twice\",\"%d.%02d\"\r\n", i,
                name[int(rand() * 10) + 1], 65 + int(rand() * 26), town[int(rand() * 10) + 1],
                town[int(rand() * 10) + 1], int(rand() * 1000), int(rand() * 100)
        }
    }'
}

random_seed() {
    awk 'BEGIN { srand(13); for (i = 0; i < 1048576; i++) printf "%c", int(rand() * 256) }' |
        LC_ALL=C cat
}

make_kind() {
    local kind=$1 file=$2 bytes=$3
    case $kind in
        prose) cp "$corpus_dir/seed.txt" "$file" ;;
        code) cat "$corpus_dir"/../src/*/*.h "$corpus_dir"/../src/*/*.cpp "$corpus_dir"/../tests/unit/*.cpp >"$file" ;;
        json) json_seed >"$file" ;;
        csv) csv_seed >"$file" ;;
        quotes) printf '"%.0s' $(seq 4096) >"$file" ;;
        newlines) printf '\n%.0s' $(seq 4096) >"$file" ;;
        random) LC_ALL=C random_seed >"$file" ;;
        utf8) LC_ALL=C sed 's/e/é/g; s/a/ä/g; s/u/ü/g; s/\. /. € /g; s/, /, 😀 /g' \
            "$corpus_dir/seed.txt" >"$file" ;;
        *)
            echo "make_kind: no kind $kind" >&2
            return 1
            ;;
    esac
    repeat_to "$file" "$bytes"
}
