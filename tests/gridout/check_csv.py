"""Reads a delimited file with Python's csv module and compares its cells with the
expected ones. Usage: check_csv.py FILE EXPECTED DELIMITER QUOTE_ALL

EXPECTED holds the grid's raw cells (hex, "-" for empty). A cell is expected back as its
bytes decoded as UTF-8 with replacement characters; a CR LF pair inside it comes back as
character 11, or as LF when the cell went in quotes because of a double quote, a formula's
lead (or all cells are quoted). A cell that begins like a formula comes back with an
apostrophe before it."""
import csv
import sys


def expected_cell(raw, delimiter, quote_all):
    text = raw.decode("utf-8", "replace")
    guarded = text[:1] in ("=", "+", "-", "@", "\t", "\r")
    if "\r\n" in text:
        quoted_by_quote = quote_all or guarded or ('"' in text and delimiter not in text)
        text = text.replace("\r\n", "\n" if quoted_by_quote else "\v")
    return "'" + text if guarded else text


def main():
    path, expected_path, delimiter, quote_all = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
    with open(expected_path, encoding="ascii") as f:
        expected = [[bytes.fromhex(c) if c != "-" else b"" for c in line.split(" ")] for line in f.read().splitlines()]
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    if len(rows) != len(expected):
        print(f"{len(rows)} rows read, {len(expected)} expected")
        return 1
    failures = 0
    for number, (got, want) in enumerate(zip(rows, expected)):
        want = [expected_cell(c, delimiter, quote_all) for c in want]
        if got != want:
            failures += 1
            print(f"row {number}: read {got!r}, expected {want!r}")
    return 1 if failures else 0


sys.exit(main())
