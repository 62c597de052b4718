#!/usr/bin/python3
"""Fails when a library includes a header of a layer above it.

Each rule is a folder and the folders its sources may not include, with the headers of those
folders it may include all the same; the window (app/) sits on top and may include anything
below it. The settings dialog (settings/) sits below the window: it reaches the window through
its own interface (settings/SettingsHost.h) and takes only the window's control helpers. Every form of
include counts: quotes or angle brackets, spaces after '#', and paths relative to the
including file ("../gfx/Font.h"). A file inside a forbidden folder may include its own folder
(platform/gfx/qt/ includes platform/gfx/qt/)."""

import os
import re
import sys

ENGINES_AND_UP = "gridout report pdf rtf xlsAdapter resources prefs output settings app"
RULES = [
    ("platform", ENGINES_AND_UP),
    # platform's sub-libraries, lowest first: base, then os and the others beside each other.
    ("platform/base", "platform/os platform/fs platform/gfx platform/print platform/props"),
    ("platform/os", "platform/fs platform/gfx platform/print platform/props"),
    ("platform/fs", "platform/gfx platform/print platform/props"),
    ("platform/gfx", "platform/gfx/qt platform/fs platform/print platform/props"),
    ("platform/props", "platform/fs platform/gfx platform/print"),
    ("platform/print", "platform/fs platform/props"),
    ("gridout", "report pdf rtf xlsAdapter prefs output settings app"),
    ("pdf", "report rtf xlsAdapter prefs output settings app"),
    ("report", "rtf xlsAdapter prefs output settings app"),
    ("rtf", "pdf report xlsAdapter prefs output settings app"),
    ("xlsAdapter", "pdf report rtf prefs output settings app"),
    ("prefs", "gridout report pdf rtf xlsAdapter output settings app"),
    ("output", "settings app"),
    ("settings", "app", "app/ControlHelpers.h"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def included_paths(root, source):
    """The source-root-relative paths a file includes (relative ones resolved)."""
    folder = os.path.dirname(source)
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            path = match.group(1)
            if path.startswith("./") or path.startswith("../") or os.path.exists(os.path.join(root, folder, path)):
                path = os.path.normpath(os.path.join(folder, path))
            yield number, path.replace(os.sep, "/")


def inside(path, folder):
    return path == folder or path.startswith(folder + "/")


def violations(root):
    found = []
    for folder, forbidden, *allowed in RULES:
        allowed = allowed[0].split() if allowed else []
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                for number, path in included_paths(root, source):
                    for upper in forbidden.split():
                        if inside(path, upper) and not inside(source, upper) and path not in allowed:
                            found.append(f"{folder}/ must not include {upper}/: {source}:{number}: {path}")
    return found


def main():
    found = violations(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
