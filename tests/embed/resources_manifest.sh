#!/usr/bin/env bash
# cquote-embed --resources ... --manifest FILE: the run also writes the JSON
# list of the library, read back by Python's json against a model of the
# tree (paths in bytewise order, sizes, hashlib's SHA-256, and each file's
# path relative to the base that holds it, or as named when none does),
# with the bytes in the data unit and in object mode, and a prefix, two
# bases, a pipe and names that are not UTF-8 among the resources. The same
# tree elsewhere gives the same bytes. The manifest is one of the library's
# outputs: written whole or not at all, left untouched when unchanged,
# never read back by a later walk, and never one file with another output.
#
# Usage: resources_manifest.sh CQUOTE_EMBED SOURCE_DIR
# Skipped (77) where python3 is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

# tree FOLDER: a small tree of awkward names, a base "site" and a file
# outside it.
tree() {
    mkdir -p "$1/site/css" "$1/site/$(printf 'caf\303\251')" "$1/site/odd"
    printf 'body {}\n' >"$1/site/css/a.css"
    printf '<p>\n' >"$1/site/index.html"
    : >"$1/site/empty"
    printf 'na\303\257ve\n' >"$1/site/$(printf 'caf\303\251')/menu.txt"
    printf '\377\376' >"$1/site/odd/$(printf 'latin\351')"
    printf 'q' >"$1/site/odd/"'quote"back\slash'
    head -c 70000 /dev/urandom >"$1/site/blob.bin"
    printf 'outside\n' >"$1/notes.txt"
}

# agrees LABEL MANIFEST ROOT PREFIX: MANIFEST, parsed, lists the files of
# ROOT/site under PREFIX/ and ROOT/notes.txt (named as "notes.txt" on the
# command line, from ROOT), as the model says.
agrees() {
    local problems
    if problems=$(python3 - "$2" "$3" "$4" <<'PYTHON'
import hashlib, json, os, sys

manifest, root, prefix = sys.argv[1], os.fsencode(sys.argv[2]), os.fsencode(sys.argv[3])

def reading(raw):
    """A name as the manifest reads back: UTF-8 where valid, else each byte as U+0080-U+00FF."""
    text = raw.decode("utf-8", "surrogateescape")
    return "".join(chr(ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c for c in text)

model = []
site = os.path.join(root, b"site")
for folder, _, files in os.walk(site):
    for name in files:
        file = os.path.join(folder, name)
        source = os.path.relpath(file, site)
        model.append((prefix + b"/" + source if prefix else source, source, file))
model.append((prefix + b"/notes.txt" if prefix else b"notes.txt", b"notes.txt",
              os.path.join(root, b"notes.txt")))
model.sort()
expected = []
for path, source, file in model:
    data = open(file, "rb").read()
    expected.append({"path": reading(path), "size": len(data),
                     "sha256": hashlib.sha256(data).hexdigest(), "source": reading(source)})
got = json.loads(open(manifest, "rb").read().decode("utf-8"))
if got != {"resources": expected}:
    for number, (one, other) in enumerate(zip(got.get("resources", []), expected)):
        if one != other:
            print(f"resource {number}: {one} is not {other}")
    print(f"{len(got.get('resources', []))} resources, expected {len(expected)}")
    sys.exit(1)
PYTHON
    ); then
        pass
    else
        fail "$1: $problems"
    fi
}

# In both modes, with and without a prefix: the manifest agrees with the
# tree. The file outside the base is named as the command line names it.
tree here
object_mode=(--objects)
case $(uname -m) in x86_64 | aarch64) ;; *) object_mode=() ;; esac
for mode in unit objects; do
    options=()
    [ "$mode" = objects ] && options=("${object_mode[@]}")
    for prefix in "" static/v1; do
        label="$mode, prefix '$prefix'"
        prefix_option=()
        [ -n "$prefix" ] && prefix_option=(--prefix "$prefix")
        if (cd here && "$embed" --resources lib --base site "${prefix_option[@]}" \
            "${options[@]}" --output-dir ../"out-$mode" --manifest ../"out-$mode/lib.json" \
            site notes.txt) 2>err; then
            agrees "$label" "out-$mode/lib.json" here "$prefix"
        else
            fail "$label: the run failed: $(cat err)"
        fi
    done
done

# The same tree in another folder, found through other names: the same bytes.
mkdir -p elsewhere/deeper
tree elsewhere/deeper/copy
cp here/site/blob.bin elsewhere/deeper/copy/site/blob.bin
(cd elsewhere && "$embed" --resources lib --base deeper/copy/site --base deeper/copy \
    --prefix static/v1 --output-dir out --manifest out/lib.json deeper/copy/site \
    deeper/copy/notes.txt) 2>err || fail "elsewhere: the run failed: $(cat err)"
check "the same tree elsewhere gives the same manifest" cmp out-unit/lib.json elsewhere/out/lib.json
if [ ${#object_mode[@]} -gt 0 ]; then
    check "object mode gives the unit's manifest" cmp out-unit/lib.json out-objects/lib.json
fi

# A pipe is read once: its size and digest are those of what came through.
mkfifo pipe
printf 'through a pipe\n' >pipe &
writer=$!
if "$embed" --resources piped --output-dir piped --manifest piped/m.json pipe 2>err; then
    check "a pipe's size and digest" python3 -c '
import hashlib, json, sys
entry = json.load(open("piped/m.json"))["resources"][0]
data = b"through a pipe\n"
sys.exit(entry != {"path": "pipe", "size": len(data), "sha256": hashlib.sha256(data).hexdigest(), "source": "pipe"})'
else
    fail "a pipe: the run failed: $(cat err)"
fi
kill "$writer" 2>/dev/null  # still waiting for a reader when the run failed first
wait

# The manifest is one of the outputs. Unchanged, it keeps its time; a walk
# of the folder that holds it leaves it out, as it does the others.
mkdir -p inside
printf 'x\n' >inside/x.txt
"$embed" --resources lib --base inside --output-dir inside/out --manifest inside/lib.json inside 2>err ||
    fail "inside: the run failed: $(cat err)"
touch -d '2001-01-01' inside/lib.json
"$embed" --resources lib --base inside --output-dir inside/out --manifest inside/lib.json inside 2>err ||
    fail "inside, again: the run failed: $(cat err)"
check "a walk leaves the manifest out" python3 -c '
import json, sys
sys.exit([r["path"] for r in json.load(open("inside/lib.json"))["resources"]] != ["x.txt"])'
check "an unchanged manifest keeps its time" test "$(date -r inside/lib.json +%Y)" = 2001
printf 'y\n' >inside/y.txt
"$embed" --resources lib --base inside --output-dir inside/out --manifest inside/lib.json inside 2>err ||
    fail "inside, a file added: the run failed: $(cat err)"
check "a changed manifest is written again" test "$(date -r inside/lib.json +%Y)" != 2001
cp inside/lib.json before.json

# A run that fails writes no manifest, and leaves the old one and no
# temporary: here, object mode refuses a pipe.
if [ ${#object_mode[@]} -gt 0 ]; then
    mkfifo inside/pipe
    if "$embed" --resources lib --base inside --output-dir inside/out --manifest inside/lib.json \
        --objects inside/x.txt inside/pipe 2>err; then
        fail "object mode took a pipe"
    else
        check "a failed run leaves the manifest as it was" cmp before.json inside/lib.json
        check "a failed run leaves no temporary" test -z "$(find inside -name '.*.tmp*')"
    fi
    rm inside/pipe
fi

# The manifest is no other output, and no input.
for case in "out/lib.h|output file is the manifest" "out/lib_data.c|output file is the manifest" \
    "dep.d|output file is the manifest" "inside/x.txt|input file is output file"; do
    name=${case%%|*}
    reason=${case#*|}
    if "$embed" --resources lib --output-dir out --depfile dep.d --manifest "$name" inside/x.txt \
        2>err; then
        fail "--manifest $name: the run succeeded"
    else
        check "--manifest $name: refused" grep -qx "cquote-embed: [^:]*: $reason" err
    fi
done
check "the refused runs wrote nothing" test ! -e out

finish
