"""Times Python's csv module writing the benchmark's file-list rows.
Usage: csv_bench.py ROWS FILE  -> prints the seconds the write took on the clock and in
processor time."""
import csv
import sys
import time

from rows import file_list_rows


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    rows = file_list_rows(count)
    start, cpu = time.perf_counter(), time.process_time()
    with open(path, "w", newline="", encoding="utf-8-sig") as f:
        csv.writer(f).writerows(rows)
    print(f"{time.perf_counter() - start:.6f} {time.process_time() - cpu:.6f}")


main()
