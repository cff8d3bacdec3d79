#!/usr/bin/env python3
"""The model of a resource library's listing, for the listing tests
(tests/compilers/resources_listing*.sh).

Usage: resources_listing_model.py TOP QUERIES EXPECTED FILES

Writes a tree into the folder TOP: FILES files in random folders under
tree/ (a fixed seed, so the same tree at every run), with names that sort
on either side of '/' ("a-b", "a.b", "a0", bytes over 0x7F), and the few
of edge/, which the tests' table of edges asks about.
Each file holds its path. Then, from the file system (files that were in
TOP already are in the model too), writes the queries, a line each, and
the answers in the format of tests/fixtures/embed_resources/children.c:
"[QUERY] 1|0", then "\tNAME[/]\tFIRST_PATH" for each name directly in
that folder. Every folder is asked, also with '/' and "//" after it, less
its last byte, with a leading '/' and with a byte after it; every file,
also with a '/' after it; and "" and "/".
"""
import bisect, os, random, sys

top, queries_file, expected_file = (os.fsencode(a) for a in sys.argv[1:4])
file_count = int(sys.argv[4])
random.seed(7)
parts = ["a", "a-b", "a.b", "a0", "ab", "b", "b.txt", "x y", "\u00e9", "a\u00e9", "z"]
files, folders = set(), set()
while len(files) < file_count:
    names = [random.choice(parts) for _ in range(random.randint(0, 3))]
    names.append(random.choice(parts) + random.choice(["", "", str(random.randint(0, 40))]))
    path = "/".join(["tree"] + names)
    above = ["/".join(["tree"] + names[:i]) for i in range(1, len(names))]
    if path in files or path in folders or any(f in files for f in above):
        continue
    files.add(path)
    folders.update(above)
edge = ["b.txt", "b-c/1", "b/x", "b/y/z", "b0", "b\u00e9.txt", "\u00e9"]
for path in list(files) + ["edge/" + name for name in edge]:
    full = os.path.join(top, os.fsencode(path))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(os.fsencode(path))

# The model, from the file system: each folder's entries, a folder's name
# with its '/' (as the paths spell it), and the first file below each.
children, paths = {}, []
for folder, subfolders, names in os.walk(top):
    rel = os.path.relpath(folder, top).replace(b"\\", b"/")
    prefix = b"" if rel == b"." else rel + b"/"
    children[prefix.rstrip(b"/")] = sorted([name + b"/" for name in subfolders] + names)
    paths += [prefix + name for name in names]
paths.sort()

def first_below(prefix):
    return paths[bisect.bisect_left(paths, prefix)]

def answer(query):
    name = query.rstrip(b"/")
    if name not in children or not paths:
        return b"[" + query + b"] 0\n"
    prefix = name + b"/" if name else b""
    lines = [b"[" + query + b"] 1\n"]
    for child in children[name]:
        first = first_below(prefix + child) if child.endswith(b"/") else prefix + child
        lines.append(b"\t" + child + b"\t" + first + b"\n")
    return b"".join(lines)

queries = [b"", b"/"]
for folder in sorted(children):
    if folder:
        queries += [folder, folder + b"/", folder + b"//", folder[:-1], b"/" + folder, folder + b"x"]
for path in paths:
    queries += [path, path + b"/"]
with open(queries_file, "wb") as out:
    out.write(b"".join(query + b"\n" for query in queries))
with open(expected_file, "wb") as out:
    out.write(b"".join(answer(query) for query in queries))
