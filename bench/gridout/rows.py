"""The benchmark's rows: a header and file-list-like lines (the C++ side makes the same)."""

HEADER = ["Name", "Size", "Type", "Date Modified", "Date Created", "Attributes", "Extension", "Folder"]


def file_list_row(i):
    stamp = f"{1 + i % 28:02d}/{1 + i % 12:02d}/{{}} {i % 24:02d}:{i % 60:02d}"
    return [
        f"IMG_{i:07d}_holiday.jpg",
        f"{(i * 7919) % 100000:,} KB",
        "JPEG image",
        stamp.format(2023),
        stamp.format(2022),
        "A",
        "jpg",
        f"/home/user/Pictures/{2000 + i % 24}/{1 + i % 12:02d}",
    ]


def file_list_rows(count):
    return [HEADER] + [file_list_row(i) for i in range(count)]
