"""Times Python's csv module writing the benchmark's file-list rows.
Usage: csv_bench.py ROWS FILE  -> prints the seconds the write took."""
import csv
import sys
import time

from rows import file_list_rows


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    rows = file_list_rows(count)
    start = time.perf_counter()
    with open(path, "w", newline="", encoding="utf-8-sig") as f:
        csv.writer(f).writerows(rows)
    print(f"{time.perf_counter() - start:.6f}")


main()
