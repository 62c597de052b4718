"""Reads a delimited file with Python's csv module and compares its cells with the
expected ones. Usage: check_csv.py FILE EXPECTED DELIMITER QUOTE_ALL [GUARD]

EXPECTED holds the grid's raw cells (hex, "-" for empty). A cell is expected back as its
bytes decoded as UTF-8 with replacement characters; a CR LF pair inside it comes back as
the LF a cell's line break is (lone CRs and LFs as they are). A cell that begins like a
formula comes back with an apostrophe before it, unless GUARD is 0 (the clipboard's text).
QUOTE_ALL is how the file was written; the cells read back the same either way."""
import csv
import sys


def expected_cell(raw, guard):
    text = raw.decode("utf-8", "replace").replace("\r\n", "\n")
    guarded = guard and text[:1] in ("=", "+", "-", "@", "\t", "\r")
    return "'" + text if guarded else text


def main():
    path, expected_path, delimiter = sys.argv[1], sys.argv[2], sys.argv[3]
    guard = len(sys.argv) < 6 or sys.argv[5] == "1"
    with open(expected_path, encoding="ascii") as f:
        expected = [[bytes.fromhex(c) if c != "-" else b"" for c in line.split(" ")] for line in f.read().splitlines()]
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    if len(rows) != len(expected):
        print(f"{len(rows)} rows read, {len(expected)} expected")
        return 1
    failures = 0
    for number, (got, want) in enumerate(zip(rows, expected)):
        want = [expected_cell(c, guard) for c in want]
        if got != want:
            failures += 1
            print(f"row {number}: read {got!r}, expected {want!r}")
    return 1 if failures else 0


sys.exit(main())
