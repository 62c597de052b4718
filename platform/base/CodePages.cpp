/*
 * Converts single characters between Unicode and code pages 1252 and 437, and maps Windows code
 * page identifiers to iconv names. Bytes below 0x80 pass through in both directions. A high byte
 * indexes its code page's table, and the reverse direction scans that same table through byteOf,
 * so the two directions cannot disagree. Code page 1252 also passes 0xA0-0xFF through unchanged,
 * so it needs a table only for 0x80-0x9F. The name lookup is a binary search in a sorted static
 * table and keeps no state.
 */
#include "platform/base/CodePages.h"

#include <algorithm>
#include <iterator>

#include <array>

namespace foliant::codepage {
namespace {

// Code page 1252 at 0x80-0x9F; 0 marks the unassigned bytes.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code page 437 at 0x80-0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Returns 0x80 plus the index of the first slot holding `c`, or -1. Zero slots are skipped so they
// never match a character.
template <std::size_t N>
int byteOf(const std::array<char16_t, N>& high, char32_t c) {
  for (std::size_t i = 0; i < high.size(); ++i)
    if (high[i] != 0 && high[i] == c)
      return static_cast<int>(0x80 + i);
  return -1;
}

} // namespace

char16_t cp1252ToUnicode(std::uint8_t byte, char16_t unassigned) {
  // ASCII and 0xA0-0xFF already equal their code points, so 0x41 returns 0x41 and 0xE9 returns
  // 0xE9; only 0x80-0x9F use the table.
  if (byte < 0x80 || byte >= 0xA0)
    return byte;
  // Byte 0x85, for example, reads slot 5. A zero slot yields the caller's `unassigned` value.
  const char16_t c = kCp1252High[byte - 0x80];
  return c != 0 ? c : unassigned;
}

int unicodeToCp1252(char32_t c) {
  // These ranges map to themselves. Any other character, C1 controls included, must be found in
  // the table or gets -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return static_cast<int>(c);
  return byteOf(kCp1252High, c);
}

// Every one of the 128 high slots is nonzero, so no byte is unassigned here.
char16_t cp437ToUnicode(std::uint8_t byte) { return byte < 0x80 ? byte : kCp437High[byte - 0x80]; }

// Anything from 0x80 up costs a scan of all 128 slots.
int unicodeToCp437(char32_t c) { return c < 0x80 ? static_cast<int>(c) : byteOf(kCp437High, c); }

const char* iconvName(int codePage) {
  struct Entry {
    int codePage;
    const char* name;
  };
  // Windows code page identifiers glibc's iconv can convert, sorted. Those it lacks (720,
  // the Mac code pages of East Asia, Arabic, Hebrew, Greek, Thai, Turkish, Romanian and
  // Croatian, 52936) have no entry: guessing a neighbour would show another script's letters.
  static constexpr Entry kNames[] = {
      {37, "IBM037"},        {437, "CP437"},       {500, "IBM500"},         {708, "ASMO-708"},
      {737, "CP737"},        {775, "CP775"},       {850, "CP850"},          {852, "CP852"},
      {855, "CP855"},        {857, "CP857"},       {858, "CP858"},          {860, "CP860"},
      {861, "CP861"},        {862, "CP862"},       {863, "CP863"},          {864, "CP864"},
      {865, "CP865"},        {866, "CP866"},       {869, "CP869"},          {870, "CP870"},
      {874, "CP874"},        {875, "CP875"},       {932, "CP932"},          {936, "CP936"},
      {949, "CP949"},        {950, "CP950"},       {1026, "IBM1026"},       {1047, "IBM1047"},
      {1140, "IBM1140"},     {1141, "IBM1141"},    {1142, "IBM1142"},       {1143, "IBM1143"},
      {1144, "IBM1144"},     {1145, "IBM1145"},    {1146, "IBM1146"},       {1147, "IBM1147"},
      {1148, "IBM1148"},     {1149, "IBM1149"},    {1200, "UTF-16LE"},      {1201, "UTF-16BE"},
      {1250, "CP1250"},      {1251, "CP1251"},     {1252, "CP1252"},        {1253, "CP1253"},
      {1254, "CP1254"},      {1255, "CP1255"},     {1256, "CP1256"},        {1257, "CP1257"},
      {1258, "CP1258"},      {1361, "JOHAB"},      {10000, "MACINTOSH"},    {10007, "MAC-CYRILLIC"},
      {10017, "MAC-UK"},     {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"}, {12000, "UTF-32LE"},
      {12001, "UTF-32BE"},   {20127, "ASCII"},     {20866, "KOI8-R"},       {20932, "EUC-JP"},
      {20936, "EUC-CN"},     {20949, "EUC-KR"},    {21866, "KOI8-U"},       {28591, "ISO-8859-1"},
      {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
      {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
      {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {38598, "ISO-8859-8"}, {50220, "ISO-2022-JP"},
      {50221, "ISO-2022-JP"}, {50222, "ISO-2022-JP"}, {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"},
      {51932, "EUC-JP"},     {51936, "EUC-CN"},    {51949, "EUC-KR"},       {54936, "GB18030"},
      {65000, "UTF-7"},      {65001, "UTF-8"},
  };
  // lower_bound needs kNames sorted by codePage; an entry out of order breaks lookups near it. It
  // returns the first entry not below the wanted value, so 1000 lands on 1026.
  const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), codePage,
                                   [](const Entry& e, int wanted) { return e.codePage < wanted; });
  // The equality test turns such a near miss, or running past the end, into null.
  return it != std::end(kNames) && it->codePage == codePage ? it->name : nullptr;
}

} // namespace foliant::codepage
