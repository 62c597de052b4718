"""Reads a fixed-width text file as a monospace view shows it and checks its rows.
Usage: check_fixed_width.py FILE EXPECTED

EXPECTED holds the grid's raw cells (hex, "-" for empty), one row per line; the file's
last column holds "|" in every row. Each row must be one line of the file that begins with
its first cell, its tabs shown as "\u2192" and each line break (CR LF, CR or LF) as one
"\u00b6"; and the "|" of every line must stand in the same display column (wcwidth)."""
import sys

from wcwidth import wcswidth


def shown(text):
    for brk in ("\r\n", "\r", "\n"):
        text = text.replace(brk, "\u00b6")
    return text.replace("\t", "\u2192")


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="ascii") as f:
        rows = [[bytes.fromhex(c).decode("utf-8") if c != "-" else "" for c in line.split(" ")]
                for line in f.read().splitlines()]
    with open(path, encoding="utf-8-sig", newline="") as f:
        text = f.read()
    lines = text.split("\r\n")
    if lines[-1] == "":
        lines.pop()
    if len(lines) != len(rows):
        print(f"{len(lines)} lines for {len(rows)} rows: {lines!r}")
        return 1
    failures = 0
    columns = set()
    for line, row in zip(lines, rows):
        if not line.startswith(shown(row[0])):
            failures += 1
            print(f"line {line!r} does not begin with {shown(row[0])!r}")
        columns.add(wcswidth(line[:line.index("|")]))
    if len(columns) != 1:
        failures += 1
        print(f"the last column starts at display columns {sorted(columns)}:\n" + "\n".join(lines))
    return 1 if failures else 0


sys.exit(main())
