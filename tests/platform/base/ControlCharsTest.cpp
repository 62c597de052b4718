/*
 * Table-driven check of PrintableText and IsPrintableText under the four ControlChars modes.
 * Depending on the mode, tabs and line breaks are kept or replaced by the Tab and Br marks. Other
 * C0 controls, DEL, C1 controls, noncharacters and ill-formed bytes become U+FFFD in every mode.
 */
#include "platform/base/ControlChars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foliant {
namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
// The marks are held as std::string so that the expected texts can be built with +.
const std::string Tab(kTabMarkUtf8);
const std::string Br(kLineBreakMarkUtf8);

struct Case {
  const char* what;
  std::string in;
  std::string markAll;
  std::string keepTabs;
  std::string keepLineBreaks;
  std::string keepAll;
};

// Columns follow the order of Case. KeepAll still replaces every control that is neither a tab nor
// a line break.
const std::vector<Case> kCases = {
    {"plain", "a b.txt", "a b.txt", "a b.txt", "a b.txt", "a b.txt"},
    {"non-ASCII kept", "\xD0\x96\xE2\x82\xAC.txt", "\xD0\x96\xE2\x82\xAC.txt", "\xD0\x96\xE2\x82\xAC.txt",
     "\xD0\x96\xE2\x82\xAC.txt", "\xD0\x96\xE2\x82\xAC.txt"},
    {"tab", "tab\tname", "tab" + Tab + "name", "tab\tname", "tab" + Tab + "name", "tab\tname"},
    {"LF, CR LF and CR: one mark each", "a\nb\r\nc\rd", "a" + Br + "b" + Br + "c" + Br + "d",
     "a" + Br + "b" + Br + "c" + Br + "d", "a\nb\r\nc\rd", "a\nb\r\nc\rd"},
    {"other controls", "x\x01y\x1F\x7F", "x" + R + "y" + R + R, "x" + R + "y" + R + R, "x" + R + "y" + R + R,
     "x" + R + "y" + R + R},
    {"C1 control and noncharacters", "\xC2\x85\xEF\xBF\xBE\xEF\xBF\xBF", R + R + R, R + R + R, R + R + R, R + R + R},
    {"ill-formed", "caf\xE9\tx", "caf" + R + Tab + "x", "caf" + R + "\tx", "caf" + R + Tab + "x", "caf" + R + "\tx"},
};

TEST(ControlCharsTest, EachLayoutKeepsWhatItCanHoldAndMarksTheRest) {
  for (const Case& c : kCases) {
    const std::pair<ControlChars, const std::string*> modes[] = {{ControlChars::MarkAll, &c.markAll},
                                                                 {ControlChars::KeepTabs, &c.keepTabs},
                                                                 {ControlChars::KeepLineBreaks, &c.keepLineBreaks},
                                                                 {ControlChars::KeepAll, &c.keepAll}};
    for (const auto& [mode, expected] : modes) {
      EXPECT_EQ(PrintableText(c.in, mode), *expected) << c.what << " mode " << static_cast<int>(mode);
      // IsPrintableText must be true exactly when PrintableText leaves the input unchanged, so the
      // two agree on every case and mode.
      EXPECT_EQ(IsPrintableText(c.in, mode), c.in == *expected) << c.what << " mode " << static_cast<int>(mode);
    }
  }
}

} // namespace
} // namespace foliant
