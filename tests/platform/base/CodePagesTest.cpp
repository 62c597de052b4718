/*
 * Checks the single-byte code page tables in both directions, and the iconv name each Windows code
 * page number gives. Each table test sends every byte value through the table and back through the
 * reverse lookup. Characters a table cannot hold must give -1 on the way back.
 */
#include "platform/base/CodePages.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace foliant {
namespace {

TEST(PlatformCodePages, Cp1252BothWays) {
  EXPECT_EQ(codepage::cp1252ToUnicode(0x41, u'?'), u'A');
  EXPECT_EQ(codepage::cp1252ToUnicode(0x80, u'?'), u'\u20AC');
  EXPECT_EQ(codepage::cp1252ToUnicode(0x9F, u'?'), u'\u0178');
  EXPECT_EQ(codepage::cp1252ToUnicode(0xE9, u'?'), u'\u00E9');
  // The second argument is what an unassigned byte returns, so passing the byte itself hands it
  // back unchanged. The same values taken as code points are C1 controls, which have no byte in
  // the table.
  for (const std::uint8_t unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(codepage::cp1252ToUnicode(unassigned, 0xFFFD), u'\uFFFD') << int(unassigned);
    EXPECT_EQ(codepage::cp1252ToUnicode(unassigned, unassigned), unassigned) << int(unassigned);
    EXPECT_EQ(codepage::unicodeToCp1252(unassigned), -1) << "a C1 control has no byte";
  }
  // With 0 as the fallback, a result of 0 means the byte is unassigned, except for byte 0 itself.
  // Those bytes are skipped, because the reverse lookup would give 0 and not the byte.
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = codepage::cp1252ToUnicode(static_cast<std::uint8_t>(byte), 0);
    if (c != 0 || byte == 0) {
      EXPECT_EQ(codepage::unicodeToCp1252(c), byte) << byte;
    }
  }
  // Code points outside the table give -1, one below U+FFFF and one above it.
  EXPECT_EQ(codepage::unicodeToCp1252(0x0416), -1);
  EXPECT_EQ(codepage::unicodeToCp1252(0x1F600), -1);
}

TEST(PlatformCodePages, Cp437BothWays) {
  EXPECT_EQ(codepage::cp437ToUnicode(0x80), u'\u00C7');
  EXPECT_EQ(codepage::cp437ToUnicode(0xB0), u'\u2591');
  EXPECT_EQ(codepage::cp437ToUnicode(0xFF), u'\u00A0');
  // Every one of the 256 bytes has a character here, so the round trip needs no fallback and no
  // skipped bytes.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(codepage::unicodeToCp437(codepage::cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << byte;
  EXPECT_EQ(codepage::unicodeToCp437(0x20AC), -1);
}

// Every name the table gives is one iconv opens (a misspelt one would fall back to
// replacement characters for a whole code page), and the Mac code pages are not taken for
// IBM ones.
TEST(PlatformCodePages, IconvNamesOpen) {
  // Every 16-bit number is tried; null means no name. Each name must open as a source encoding for
  // UTF-8. iconv_open fails with (iconv_t)-1, so only a real descriptor is closed.
  for (int codePage = 0; codePage <= 65535; ++codePage) {
    const char* name = codepage::iconvName(codePage);
    if (name == nullptr) continue;
    const iconv_t cd = iconv_open("UTF-8", name);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << codePage << " " << name;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  EXPECT_STREQ(codepage::iconvName(10000), "MACINTOSH");
  EXPECT_STREQ(codepage::iconvName(10007), "MAC-CYRILLIC");
  EXPECT_STREQ(codepage::iconvName(28591), "ISO-8859-1");
  EXPECT_EQ(codepage::iconvName(10004), nullptr);  // Mac Arabic: glibc has none
  // A number no table knows gives null, as one iconv lacks does.
  EXPECT_EQ(codepage::iconvName(4711), nullptr);
}

} // namespace
} // namespace foliant
