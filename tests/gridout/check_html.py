"""Reads an HTML file written by the grid with Python's html.parser and compares the text of
its table cells with the expected ones. Usage: check_html.py FILE EXPECTED

EXPECTED holds the grid's raw cells (hex, "-" for empty). A cell is expected back as its bytes
decoded as UTF-8 with replacement characters, characters HTML cannot carry replaced too, and a
cell that is empty or only blanks as one no-break space. Each line break (CR LF, CR or LF) is
one <br>, which reads as CR. Any element but
style, table, tr, td and br is a failure: cell texts must never become markup."""
import sys
from html.parser import HTMLParser

ALLOWED = {"style", "table", "tr", "td", "br"}


class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.foreign = [], None, []

    def handle_starttag(self, tag, attrs):
        if tag not in ALLOWED:
            self.foreign.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\r"

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def expected_cell(raw):
    text = raw.decode("utf-8", "replace").replace("\r\n", "\r").replace("\n", "\r")
    text = "".join("\ufffd" if (ord(c) < 0x20 and c not in "\t\r\n") or c in "\ufffe\uffff" else c for c in text)
    return "\xa0" if text.strip(" ") == "" else text


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="ascii") as f:
        expected = [[bytes.fromhex(c) if c != "-" else b"" for c in line.split(" ")] for line in f.read().splitlines()]
    parser = Cells()
    with open(path, encoding="utf-8-sig", newline="") as f:
        parser.feed(f.read())
    if parser.foreign:
        print("cell text became markup:", parser.foreign)
        return 1
    if len(parser.rows) != len(expected):
        print(f"{len(parser.rows)} rows read, {len(expected)} expected")
        return 1
    failures = 0
    for number, (got, want) in enumerate(zip(parser.rows, expected)):
        want = [expected_cell(c) for c in want]
        if got != want:
            failures += 1
            print(f"row {number}: read {got!r}, expected {want!r}")
    return 1 if failures else 0


sys.exit(main())
