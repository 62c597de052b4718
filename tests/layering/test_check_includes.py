#!/usr/bin/python3
"""The layering check finds an include of a higher layer whatever its form, and lets a
library include itself and the layers below it."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# (including file, include line, a violation?)
CASES = [
    ("platform/base/A.cpp", '#include "platform/gfx/Canvas.h"', True),
    ("platform/base/A.h", "#include <platform/print/Printer.h>", True),
    ("platform/base/B.cpp", '#  include "../fs/FileSearch.h"', True),
    ("platform/os/C.cpp", '#include "platform/props/Reader.h"', True),
    ("platform/gfx/D.cpp", '#include "platform/gfx/qt/QPainterCanvas.h"', True),
    ("pdf/E.cpp", '#include "output/TOutput.h"', True),
    ("platform/gfx/F.cpp", '#include "platform/base/Utf8.h"', False),
    ("platform/gfx/qt/G.cpp", '#include "platform/gfx/qt/EmfQtRenderer.h"', False),
    ("platform/print/H.cpp", '#include "platform/gfx/Canvas.h"', False),
    ("pdf/I.cpp", '#include "platform/gfx/Canvas.h"', False),
    ("app/J.cpp", '#include "output/TOutput.h"', False),
    # The settings dialog reaches the window only through its own interface.
    ("settings/K.cpp", '#include "app/TForm1.h"', True),
    ("settings/L.cpp", '#include "app/listing/TShellTree.h"', True),
    ("settings/M.cpp", '#include "app/ControlHelpers.h"', False),
    ("app/N.cpp", '#include "settings/SettingsHost.h"', False),
]


class CheckIncludesTest(unittest.TestCase):
    def test_each_include_is_judged_by_its_layers(self):
        for source, line, violation in CASES:
            with self.subTest(source=source, line=line), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(source)))
                with open(os.path.join(root, source), "w", encoding="utf-8") as out:
                    out.write("// a source\n" + line + "\n")
                found = check_includes.violations(root)
                if violation:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(source + ":2:", found[0])
                else:
                    self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main()
