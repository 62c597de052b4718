"""Prints the first table of an ODT document in UTF-8: one line per table row, its cells'
texts separated by TAB. With --escaped, a backslash, tab and line break inside a cell are
written as \\\\, \\t and \\n, so that cells holding them stay apart.
Usage: odt_table.py [--escaped] FILE.odt"""
import sys
import xml.etree.ElementTree as ET
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def paragraph_text(element):
    """The text of a paragraph with ODF's space, tab and line-break elements expanded (a
    run of blanks is stored as <text:s text:c="N"/>, which itertext() would drop)."""
    out = [element.text or ""]
    for child in element:
        if child.tag == "{%s}s" % TEXT:
            out.append(" " * int(child.get("{%s}c" % TEXT, "1")))
        elif child.tag == "{%s}tab" % TEXT:
            out.append("\t")
        elif child.tag == "{%s}line-break" % TEXT:
            out.append("\n")
        else:
            out.append(paragraph_text(child))
        out.append(child.tail or "")
    return "".join(out)


def cell_text(cell):
    return "\n".join(paragraph_text(p) for p in cell.iter("{%s}p" % TEXT))


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    args = sys.argv[1:]
    escape = args[:1] == ["--escaped"]
    if escape:
        args = args[1:]
    with zipfile.ZipFile(args[0]) as odt:
        root = ET.fromstring(odt.read("content.xml"))
    table = root.find(".//{%s}table" % TABLE)
    if table is None:
        print("no table", file=sys.stderr)
        return 1
    for row in table.iter("{%s}table-row" % TABLE):
        cells = [cell_text(c) for c in row if c.tag == "{%s}table-cell" % TABLE]
        if escape:
            cells = [escaped(c) for c in cells]
        print("\t".join(cells))
    return 0


sys.exit(main())
