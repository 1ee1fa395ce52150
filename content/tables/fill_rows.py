#!/usr/bin/python3
"""Expands a table source into the full tab-separated text that kvprep reads.

Rows may stop early: the missing cells become 0 (numbers) or empty (texts). A table whose
first column is "row:int" is indexed by that column: the rows it leaves out are written as
blank rows, so every row number up to the largest one exists. Lines starting with "#" are
comments.
"""
import sys


def main(src, out):
    with open(src, encoding="utf-8") as f:
        lines = [l for l in (l.rstrip("\r\n") for l in f) if l and not l.startswith("#")]
    header = lines[0].split("\t")
    blank = ["" if ":text" in c else "0" for c in header]
    rows = []
    for number, line in enumerate(lines[1:], 2):
        cells = line.split("\t")
        if len(cells) > len(header):
            sys.exit("%s:%d: %d cells for %d columns" % (src, number, len(cells), len(header)))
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
    if len(sys.argv) != 3:
        sys.exit("usage: fill_rows.py SOURCE OUTPUT")
    main(sys.argv[1], sys.argv[2])
