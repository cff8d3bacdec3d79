# Sourced by the benchmarks. make_corpus FILE BYTES writes FILE: exactly BYTES
# bytes of text, bench/seed.txt repeated. The seed is prose and code in about
# the proportions of the files people embed; about 3% of its bytes are special
# (line ends, tabs, quotes and backslashes), as in ordinary source files and
# documents.
make_corpus() {
    local file=$1 bytes=$2
    cp "$(dirname "${BASH_SOURCE[0]}")/seed.txt" "$file"
    while [ "$(stat -c %s "$file")" -lt "$bytes" ]; do
        cat "$file" "$file" >"$file.grow"
        mv "$file.grow" "$file"
    done
    truncate -s "$bytes" "$file"
}
