"""Prints the first table of an ODT document in UTF-8: one line per table row, its cells'
texts separated by TAB.
Usage: odt_table.py FILE.odt"""
import sys
import xml.etree.ElementTree as ET
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def cell_text(cell):
    return "\n".join("".join(p.itertext()) for p in cell.iter("{%s}p" % TEXT))


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    with zipfile.ZipFile(sys.argv[1]) as odt:
        root = ET.fromstring(odt.read("content.xml"))
    table = root.find(".//{%s}table" % TABLE)
    if table is None:
        print("no table", file=sys.stderr)
        return 1
    for row in table.iter("{%s}table-row" % TABLE):
        cells = [cell_text(c) for c in row if c.tag == "{%s}table-cell" % TABLE]
        print("\t".join(cells))
    return 0


sys.exit(main())
