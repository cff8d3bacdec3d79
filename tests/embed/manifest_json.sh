#!/usr/bin/env bash
# The resource manifest read back by Python's json module: valid UTF-8 and
# valid JSON, one object a resource in the order given, with its path,
# size, digest (against hashlib's) and source; awkward names (quotes,
# backslashes, control bytes, 4-byte UTF-8, bytes that are not UTF-8 at
# all) read back as the manifest's rule says: valid UTF-8 as the
# characters it encodes, each other byte as the character of its value,
# U+0080 to U+00FF.
#
# Usage: manifest_json.sh MANIFEST_TOOL
# Skipped (77) where python3 is not installed.
set -u
# shellcheck source=tests/lib/tool_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/tool_common.sh" "$1" python3 $((16 * 1024))

# read_back MANIFEST LIST: MANIFEST, parsed, lists the resources of LIST (a
# NUL-separated PATH FILE PATH FILE... as the tool was given them) as they
# should read. Prints what differs.
read_back() {
    python3 - "$1" "$2" <<'PYTHON'
import hashlib, json, sys

manifest = open(sys.argv[1], "rb").read()
cells = open(sys.argv[2], "rb").read().split(b"\0")[:-1]
expected = list(zip(cells[0::2], cells[1::2]))

def reading(raw):
    """What a name of these bytes reads as: its UTF-8 where valid, each other byte as U+0080-U+00FF."""
    text = raw.decode("utf-8", "surrogateescape")
    return "".join(chr(ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c for c in text)

problems = []
try:
    text = manifest.decode("utf-8")
except UnicodeDecodeError as error:
    sys.exit(f"not UTF-8: {error}")
if any(ord(c) < 0x20 and c != "\n" or c == "\x7f" for c in text):
    problems.append("a control character written raw")
pairs = json.loads(text, object_pairs_hook=lambda pairs: pairs)
if [key for key, _ in pairs] != ["resources"]:
    sys.exit(f"the object's keys: {[key for key, _ in pairs]}")
resources = pairs[0][1]
if len(resources) != len(expected):
    sys.exit(f"{len(resources)} resources, expected {len(expected)}")
for number, (fields, (path, source)) in enumerate(zip(resources, expected)):
    keys = [key for key, _ in fields]
    if keys != ["path", "size", "sha256", "source"]:
        problems.append(f"resource {number}: keys {keys}")
        continue
    got = dict(fields)
    data = open(source, "rb").read()
    want = {"path": reading(path), "size": len(data),
            "sha256": hashlib.sha256(data).hexdigest(), "source": reading(source)}
    for key in want:
        if got[key] != want[key]:
            problems.append(f"resource {number} ({path!r}): {key} is {got[key]!r}, expected {want[key]!r}")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PYTHON
}

# manifest_of LABEL PATH FILE...: the tool's manifest of the pairs, read back.
manifest_of() {
    local label=$1
    shift
    printf '%s\0' "$@" >list
    if ! "$tool" "$@" >manifest.json; then
        fail "$label: manifest_tool failed"
        return
    fi
    check "$label" read_back manifest.json list
}

# Sources of every size from none to a few blocks, some with awkward names.
head -c 70000 /dev/urandom >random.bytes
sources=(empty.bin 'say "hi".bin' 'back\slash.bin' $'tab\tand\nline.bin' $'\xff\xfe.bin'
    $'caf\xc3\xa9 \xf0\x9f\x98\x80.bin' plain.bin)
sizes=(0 1 55 64 1000 65537 70000)
for i in "${!sources[@]}"; do
    head -c "${sizes[$i]}" random.bytes >"${sources[$i]}"
done

manifest_of "no resources"
check "no resources: an empty array" holds manifest.json $'{\n  "resources": []\n}\n'

manifest_of "plain names" index.html plain.bin css/site.css empty.bin

# Each row: a path, then the source it is listed with.
awkward=(
    'say "hi".txt' 'say "hi".bin'
    "back\\slash\\" 'back\slash.bin'
    $'tab\there\nand\rthere' $'tab\tand\nline.bin'
    $'\x01\x02\x1f\x7f' empty.bin
    # Valid UTF-8 of two, three and four bytes, the last code point, U+2028
    # and U+FFFD, all kept as they are.
    $'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xe2\x80\xa8 \xef\xbf\xbd' \
    $'caf\xc3\xa9 \xf0\x9f\x98\x80.bin'
    # Not UTF-8: a lone byte, a continuation byte alone, a sequence cut
    # short at the end and before an ASCII byte, an overlong NUL and '/', a
    # surrogate, a code point past U+10FFFF, leads that begin nothing.
    $'\xff' $'\xff\xfe.bin'
    $'a\x80b' plain.bin
    $'cut\xe2\x82' plain.bin
    $'cut\xe2\x82A' plain.bin
    $'\xc0\x80 \xc0\xaf \xe0\x80\xaf' plain.bin
    $'\xed\xa0\x80' plain.bin
    $'\xf4\x90\x80\x80' plain.bin
    $'\xf5\xf8\xfe' plain.bin
    '' plain.bin
)
manifest_of "awkward names" "${awkward[@]}"

# A name that is not UTF-8 and its Latin-1 reading in UTF-8 read the same,
# as the manifest's rule says.
"$tool" $'a\xff' plain.bin $'a\xc3\xbf' plain.bin >both.json
check "a byte and its Latin-1 reading look alike" python3 -c '
import json, sys
first, second = json.load(open(sys.argv[1], encoding="utf-8"))["resources"]
sys.exit(first["path"] != "a\u00ff" or second["path"] != "a\u00ff")' both.json

finish
