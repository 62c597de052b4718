"""Writes the grid export benchmark's rows with Debian's xlwt; prints the seconds it took on
the clock and in processor time, or "missing" without xlwt (bench/xlsAdapter/install_xlwt.sh
installs it)."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gridout"))
from rows import file_list_rows  # noqa: E402

try:
    import xlwt
except ImportError:
    print("missing")
    sys.exit(0)


def main():
    count, target = int(sys.argv[1]), sys.argv[2]
    rows = file_list_rows(count)
    start, cpu = time.perf_counter(), time.process_time()
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            sheet.write(r, c, text)
    book.save(target)
    print(f"{time.perf_counter() - start:.3f} {time.process_time() - cpu:.3f}")


main()
