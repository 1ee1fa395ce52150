#!/usr/bin/python3
"""Expands a table source into the full tab-separated text that kvprep reads.

Rows may stop early: the missing cells become 0 (numbers) or empty (texts). A table whose
first column is "row:int" is indexed by that column: the rows it leaves out are written as
blank rows, so every row number up to the largest one exists. Lines starting with "#" are
comments.

A table may also have parts: the files of the folder beside it named after it
("TEXT_VALUE.d/*.tsv" for "TEXT_VALUE.tsv"), read in name order, each starting with the same
header, their rows added to the table's.
"""
import sys


def read(src):
    with open(src, encoding="utf-8") as f:
        lines = [(n, l) for n, l in enumerate((l.rstrip("\r\n") for l in f), 1) if l and not l.startswith("#")]
    if not lines:
        sys.exit("%s: no header" % src)
    return lines[0][1].split("\t"), lines[1:]


def main(src, parts, out):
    header, lines = read(src)
    sources = [(src, lines)]
    for part in parts:
        part_header, part_lines = read(part)
        if part_header != header:
            sys.exit("%s: its header differs from %s's" % (part, src))
        sources.append((part, part_lines))
    blank = ["" if ":text" in c else "0" for c in header]
    rows = []
    for name, numbered in sources:
        for number, line in numbered:
            cells = line.split("\t")
            if len(cells) > len(header):
                sys.exit("%s:%d: %d cells for %d columns" % (name, number, len(cells), len(header)))
            rows.append(cells + blank[len(cells):])
    if header[0] == "row:int":
        indexed = {}
        for cells in rows:
            index = int(cells[0])
            if index in indexed:
                sys.exit("%s: row %d given twice" % (src, index))
            indexed[index] = cells
        last = max(indexed) if indexed else -1
        rows = [indexed.get(i, [str(i)] + blank[1:]) for i in range(last + 1)]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\t".join(header) + "\n")
        for cells in rows:
            f.write("\t".join(cells) + "\n")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: fill_rows.py SOURCE [PART...] OUTPUT")
    main(sys.argv[1], sys.argv[2:-1], sys.argv[-1])
