"""Checks a saved file list against a walk of the listed folder, as a user's script would.

usage: check_list_file.py KIND FILE ROOT [--flat] [--hidden] [--hyperlinks] [--cells=CSV]
  KIND csv   read with the csv module: a header row, then one row per listed entry
       html  parsed by html.parser (xmllint runs separately): the same rows; each anchor's
             href names the entry's file, its text the path; markup in names stays text
       xls   read with xlrd: every sheet's rows (the header row again on each), as the
             csv kind
       text  fixed-width text: every line as wide as the header in a monospace view
             (wcwidth); with --cells=CSV (the same list saved as CSV) every line is its
             cells, each on one line (tabs shown as U+2192, line breaks as U+00B6), padded
             to its column's display width and one blank
--flat lists one level; --hidden includes entries whose name starts with "."; the first
column holds each name, files with ".." in front. Prints what differs; exits 1 then."""
import collections
import csv
import html.parser
import os
import sys
import urllib.parse


def shown(name):
    """A name as the program shows it: its bytes read as UTF-8, each byte that is no UTF-8 as
    "\\xHH", a backslash before "x", another backslash or such a byte doubled."""
    text = os.fsencode(name).decode("utf-8", "surrogateescape")
    escaped = lambda c: 0xDC80 <= ord(c) <= 0xDCFF
    out = []
    for i, c in enumerate(text):
        if escaped(c):
            out.append("\\x%02X" % (ord(c) - 0xDC00))
        elif c == "\\" and i + 1 < len(text) and (text[i + 1] in "x\\" or escaped(text[i + 1])):
            out.append("\\\\")
        else:
            out.append(c)
    return "".join(out)


def walk_names(root, flat, hidden):
    names = []
    for folder, dirs, files in os.walk(root):
        if not hidden:
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            files = [f for f in files if not f.startswith(".")]
        for name in dirs + files:
            full = os.path.join(folder, name)
            is_folder = os.path.isdir(full) and not os.path.islink(full)
            names.append(shown(name) if is_folder else ".." + shown(name))
        if flat:
            break
    return names


def compare(got, want):
    got, want = collections.Counter(got), collections.Counter(want)
    if got == want:
        return 0
    print("missing:", sorted((want - got).elements())[:20])
    print("unexpected:", sorted((got - want).elements())[:20])
    return 1


def read_csv(path):
    # A cell that would run as a formula is written with an apostrophe before it.
    def unguarded(cell):
        return cell[1:] if cell[:1] == "'" and cell[1:2] in ("=", "+", "-", "@", "\t", "\r") else cell

    with open(path, encoding="utf-8-sig", newline="") as f:
        return [[unguarded(cell) for cell in row] for row in csv.reader(f)]


class TableParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.row, self.cell, self.links = [], None, None, []

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "a" and self.cell is not None:
            self.links.append([len(self.rows), dict(attrs).get("href", ""), ""])
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
            if self.links and self.links[-1][0] == len(self.rows) and self.row is not None:
                self.links[-1][2] += data


def check_links(links):
    failures = 0
    for row, href, text in links:
        url = urllib.parse.urlsplit(href)
        path = urllib.parse.unquote_to_bytes(url.path)
        if url.scheme != "file" or not os.path.lexists(path):
            print("link to no file:", href)
            failures += 1
        elif shown(os.fsdecode(path)) != text:
            print("link text", repr(text), "is not the path", repr(path))
            failures += 1
    return failures


def one_line(cell):
    """A cell as a fixed-width row shows it: on one line, each line break (CR LF, CR or LF)
    as the pilcrow and a tab as the tab mark (they would break the row and the columns),
    other control characters as replacement characters."""
    line = cell.replace("\r\n", "\u00b6").replace("\r", "\u00b6").replace("\n", "\u00b6")
    return "".join("\u2192" if c == "\t" else "\ufffd" if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F or
                   c in "\ufffe\uffff" else c for c in line)


def display_width(text):
    from wcwidth import wcswidth

    return wcswidth(text)


def check_text(path, names, cells):
    """Every line is as wide as the header; with `cells` (the same list read from a CSV
    file) every line is its cells, each on one line and padded to its column's display
    width and one blank, so that the columns line up."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = f.read().split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    failures = 0
    for number, line in enumerate(lines):
        if display_width(line) != display_width(lines[0]):
            print("line", number, "is", display_width(line), "columns wide, the header", display_width(lines[0]))
            failures += 1
    if cells is not None:
        if len(cells) != len(lines):
            print(len(lines), "lines for", len(cells), "rows")
            return failures + 1
        widths = [max(display_width(one_line(row[c])) for row in cells) for c in range(len(cells[0]))]
        want = ["".join(one_line(cell) + " " * (width - display_width(one_line(cell)) + 1)
                        for cell, width in zip(row, widths)) for row in cells]
        if lines[0] != want[0]:
            print("header", repr(lines[0][:120]), "is not", repr(want[0][:120]))
            failures += 1
        # Rows of equal names may come in another order in another listing: compare as sets.
        failures += compare(lines[1:], want[1:])
        return failures
    name_width = display_width(lines[0][:lines[0].index("In Folder")]) if "In Folder" in lines[0] else None
    got = [leading_columns(line, name_width).rstrip(" ") for line in lines[1:]]
    return failures + compare(got, [one_line(name).rstrip(" ") for name in names])


def leading_columns(line, width):
    """The start of a line that fills `width` display columns (the whole line for None)."""
    if width is None:
        return line
    taken = 0
    for i, c in enumerate(line):
        taken += display_width(c)
        if taken > width:
            return line[:i]
    return line


def read_xls(path):
    """Every sheet's rows; a list longer than a sheet goes on in the next sheets, each of
    them starting with the first sheet's header row again."""
    import xlrd

    rows = []
    for sheet in xlrd.open_workbook(path).sheets():
        cells = [[str(sheet.cell_value(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
        if rows and (not cells or cells[0] != rows[0]):
            return rows + [["no header row on sheet " + sheet.name]]
        rows += cells[1:] if rows else cells
    return rows


def path_option(options, prefix):
    for option in options:
        if option.startswith(prefix):
            return option[len(prefix):]
    return None


def main():
    kind, path, root = sys.argv[1:4]
    options = set(sys.argv[4:])
    names = walk_names(root, "--flat" in options, "--hidden" in options)
    if kind == "text":
        cells = read_csv(path_option(options, "--cells=")) if path_option(options, "--cells=") else None
        return 1 if check_text(path, names, cells) else 0
    if kind in ("csv", "xls"):
        rows = read_csv(path) if kind == "csv" else read_xls(path)
        links = []
    else:
        parser = TableParser()
        with open(path, encoding="utf-8-sig") as f:
            parser.feed(f.read())
        rows, links = parser.rows, parser.links
    failures = 0
    if not rows or rows[0][0] != "Name":
        print("no header row:", rows[:1])
        return 1
    if "--hyperlinks" in options:
        if rows[0][-1] != "Hyperlinks":
            print("no Hyperlinks column:", rows[0])
            failures += 1
        if kind == "html":
            failures += check_links(links)
            if len(links) != len(rows) - 1:
                print(len(links), "links for", len(rows) - 1, "rows")
                failures += 1
    failures += compare([row[0] for row in rows[1:]], names)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
