#!/usr/bin/env python3
"""Make a folder tree for the page-count benchmark.

usage: doc_tree.py DEST doc [--long N]     a copy-like tree of about 9,000 entries shaped as a
                                           system's documentation folder: package folders with
                                           copyright files, change logs, READMEs, examples and
                                           generated HTML pages with hashed names
       doc_tree.py DEST scripts [--long N] 59 names in many scripts, one chain of 25 folders

--long N adds one empty file whose name is N letters long (Latin in the doc tree, Cyrillic in
the other, as far as a name's 255 bytes allow). The same arguments always make the same tree; an existing DEST is left as it is.
"""
import argparse, hashlib, os, random

WORDS = ["alsa", "apt", "bash", "boost", "cairo", "curl", "dbus", "expat", "fontconfig", "gcc", "glib", "gnutls",
         "gtk", "icu", "jpeg", "krb5", "lzma", "mesa", "ncurses", "nettle", "openssl", "pango", "pcre", "perl",
         "png", "python3", "qt6", "readline", "sqlite3", "ssl", "systemd", "tiff", "udev", "x11", "xcb", "xml2",
         "zlib", "harfbuzz", "freetype", "gstreamer", "wayland", "pulse", "avahi", "cups", "sane", "poppler"]
SUFFIXES = ["", "-dev", "-common", "-doc", "-bin", "-data", "1", "2", "6", "-utils", "-plugins-base"]
FILES = ["copyright", "changelog.Debian.gz", "changelog.gz", "README.md", "NEWS.gz", "README.Debian",
         "AUTHORS", "TODO.gz", "THANKS", "README.source"]


def touch(path, size, rnd):
    with open(path, "wb") as f:
        f.write(b"x" * size)
    t = 1_700_000_000 + rnd.randrange(0, 3 * 365 * 86400)
    os.utime(path, (t, t))


def doc_tree(dest, rnd):
    entries = 0
    packages = set()
    while len(packages) < 1100:
        packages.add("lib" * rnd.randrange(2) + rnd.choice(WORDS) + rnd.choice(SUFFIXES) + str(rnd.randrange(4) or ""))
    for name in sorted(packages):
        folder = os.path.join(dest, name)
        os.makedirs(folder)
        entries += 1
        for f in rnd.sample(FILES, rnd.randrange(2, 7)):
            touch(os.path.join(folder, f), rnd.randrange(200, 40000), rnd)
            entries += 1
        if rnd.random() < 0.12:
            sub = os.path.join(folder, "examples")
            os.makedirs(sub)
            entries += 1
            for i in range(rnd.randrange(2, 12)):
                touch(os.path.join(sub, f"{rnd.choice(WORDS)}_example{i}.{rnd.choice(['c', 'py', 'sh', 'conf'])}"),
                      rnd.randrange(100, 9000), rnd)
                entries += 1
    # Generated HTML manuals with hashed page names, in a few packages.
    for name in sorted(packages)[::37]:
        html = os.path.join(dest, name, "html")
        os.makedirs(html)
        entries += 1
        for i in range(rnd.randrange(60, 140)):
            digest = hashlib.md5(f"{name}{i}".encode()).hexdigest()
            kind = rnd.choice(["dir_", "struct_", "class_", "group__", "file_"])
            touch(os.path.join(html, f"{kind}{digest}.html"), rnd.randrange(1000, 30000), rnd)
            entries += 1
    return sorted(packages)


SCRIPT_NAMES = ["Отчёт за год", "Λογαριασμός", "日本語の文書", "中文文件", "한국어 문서", "تقرير سنوي", "דוח שנתי",
                "हिन्दी दस्तावेज़", "รายงานประจำปี", "ქართული", "Հայերեն", "தமிழ் கோப்பு", "ພາສາລາວ", "ᐃᓄᒃᑎᑐᑦ",
                "Ελληνικά", "Ünïcödé naïve", "emoji 🎉 party", "Ñandú", "Żółć", "Tiếng Việt"]


def scripts_tree(dest, rnd):
    made = 0
    folder = dest
    os.makedirs(os.path.join(dest, "0 Документы"))
    made += 1
    # A chain of 25 folders, a file in each of the first few.
    for level in range(24):
        folder = os.path.join(folder, f"{SCRIPT_NAMES[level % len(SCRIPT_NAMES)].split()[0]}{level}")
        os.makedirs(folder)
        made += 1
    for i in range(59 - made):
        where = dest if i % 3 else os.path.join(dest, sorted(os.listdir(dest))[0])
        touch(os.path.join(where, f"{SCRIPT_NAMES[i % len(SCRIPT_NAMES)]} {i}.txt"), rnd.randrange(10, 90000), rnd)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dest")
    ap.add_argument("kind", choices=["doc", "scripts"])
    ap.add_argument("--long", type=int, default=0)
    a = ap.parse_args()
    if os.path.exists(a.dest):
        return
    rnd = random.Random(49)
    os.makedirs(a.dest)
    if a.kind == "doc":
        packages = doc_tree(a.dest, rnd)
        if a.long:
            touch(os.path.join(a.dest, packages[len(packages) // 2], ("documentation" * 40)[:a.long - 4] + ".txt"), 0,
                  rnd)
    else:
        scripts_tree(a.dest, rnd)
        if a.long:
            # A file name holds 255 bytes: past 110 Cyrillic letters the name goes on in Latin.
            cyrillic = ("документация" * 10)[:min(a.long - 4, 110)]
            touch(os.path.join(a.dest, cyrillic + ("dokumentatsiya" * 10)[:a.long - 4 - len(cyrillic)] + ".txt"), 0,
                  rnd)


main()
