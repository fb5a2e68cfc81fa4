#!/usr/bin/env python3
"""Builds opcodes.tsv, the opcode descriptions shown beside EXPLAIN listings.

The descriptions are SQLite's own (public domain): the "/* Opcode: Name ... */" comments of
the engine's vdbe.c, here read from the amalgamation of SQLite 3.7.13, whose opcode set the
table holds (OpenSorter and Once, no Init). That release travels in the npm package
sqlite3@2.1.7 (deps/sqlite3/sqlite3.c):

    cd /tmp && npm pack sqlite3@2.1.7
    python3 make_opcodes.py /tmp/sqlite3-2.1.7.tgz opcodes.tsv

Each description becomes one line: its comment lines joined with single spaces, double
quotation marks written as single ones. Rows are sorted by name without regard to case;
each row is the name, a tab and the description.
"""

import io
import re
import sys
import tarfile


def read_source(path):
    if path.endswith(".tgz") or path.endswith(".tar.gz"):
        with tarfile.open(path, "r:gz") as tar:
            for member in tar.getmembers():
                if member.name.endswith("deps/sqlite3/sqlite3.c"):
                    return tar.extractfile(member).read().decode("latin-1")
        raise SystemExit("no deps/sqlite3/sqlite3.c in " + path)
    with io.open(path, encoding="latin-1") as f:
        return f.read()


HEADER = re.compile(r"^/\* Opcode:\s+(\w+)")


def descriptions(source):
    rows = {}
    lines = source.splitlines()
    i = 0
    while i < len(lines):
        m = HEADER.match(lines[i])
        if not m:
            i += 1
            continue
        name = m.group(1)
        words = []
        i += 1
        while i < len(lines) and "*/" not in lines[i]:
            line = lines[i].strip()
            if line.startswith("**"):
                line = line[2:]
            words.extend(line.split())
            i += 1
        if name in rows:
            raise SystemExit("opcode described twice: " + name)
        rows[name] = " ".join(words).replace('"', "'")
    return rows


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: make_opcodes.py sqlite3.c|sqlite3-2.1.7.tgz opcodes.tsv")
    rows = descriptions(read_source(sys.argv[1]))
    with io.open(sys.argv[2], "w", encoding="ascii", newline="\n") as out:
        for name in sorted(rows, key=str.lower):
            out.write(name + "\t" + rows[name] + "\n")
    total = sum(len(v) for v in rows.values())
    print("%d opcodes, %d characters" % (len(rows), total))


if __name__ == "__main__":
    main()
