// The template's compound file (MS-CFB version 3) and its two summary property sets
// (MS-OLEPS), laid out by hand: 512-byte sectors, the three 4,096-byte streams in sectors
// 0-23, the FAT in sector 24 and the directory in sector 25.

#include "tools/xls-template/XlsTemplateBuilder.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace foliant::xlstemplate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sectors are 512 bytes (shift 9 in the header) and each stream fills exactly 4,096 bytes, eight
// sectors; the FAT and the directory take the two sectors after the three streams.
constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kStreamSize = 4096;
constexpr std::uint32_t kFatSector = 24;
constexpr std::uint32_t kDirectorySector = 25;
// End of a chain, an unused sector and a sector holding the FAT itself are the special FAT values;
// kNoStream fills empty sibling and child links in directory entries.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatMarker = 0xFFFFFFFD;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// 2000-01-01 00:00:00 UTC as a FILETIME: the template's fixed creation and save time.
constexpr std::uint64_t kFixedFileTime = (946684800ULL + 11644473600ULL) * 10000000ULL;

// Little-endian writes into a buffer already sized: Put16(0x003E) stores 3E 00, and Put32 stores
// the low half before the high half.
void Put16(Bytes& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, static_cast<std::uint16_t>(v));
  Put16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}
void Add16(Bytes& out, std::uint16_t v) {
  out.resize(out.size() + 2);
  Put16(out, out.size() - 2, v);
}
void Add32(Bytes& out, std::uint32_t v) {
  out.resize(out.size() + 4);
  Put32(out, out.size() - 4, v);
}
// Rounds the size up to a multiple of 4 with zeros, e.g. 13 becomes 16 while 16 stays 16.
void Pad4(Bytes& out) { out.resize((out.size() + 3) / 4 * 4, 0); }

// A GUID in its on-disk byte order (the first three fields little-endian).
Bytes Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::array<std::uint8_t, 8> d) {
  // For example a = 0x00020820 is stored as 20 08 02 00, then d byte by byte as given.
  Bytes out;
  Add32(out, a);
  Add16(out, b);
  Add16(out, c);
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

// ---- property sets ----

constexpr std::uint16_t kVtI2 = 0x0002, kVtI4 = 0x0003, kVtLpstr = 0x001E, kVtFiletime = 0x0040,
                        kVtVector = 0x1000, kVtVariant = 0x000C;

Bytes TypeTag(std::uint16_t type) {
  Bytes out;
  Add16(out, type);
  Add16(out, 0);
  return out;
}

// A code-page string: size including the terminating NUL, the bytes, padding to 4.
Bytes CodePageString(std::string_view text) {
  Bytes out;
  // For example "F" gives size 2, then F and NUL, padded from 6 to 8 bytes; "FoliantPro" gives
  // size 11 and 16 bytes in all.
  Add32(out, static_cast<std::uint32_t>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  Pad4(out);
  return out;
}

Bytes I2Value(std::uint16_t value) {
  Bytes out = TypeTag(kVtI2);
  // Two padding bytes after the 16-bit value keep the property a multiple of 4 bytes long, 8 bytes
  // in all.
  Add16(out, value);
  Add16(out, 0);
  return out;
}

Bytes LpstrValue(std::string_view text) {
  Bytes out = TypeTag(kVtLpstr);
  const Bytes s = CodePageString(text);
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

Bytes FiletimeValue(std::uint64_t filetime) {
  Bytes out = TypeTag(kVtFiletime);
  Add32(out, static_cast<std::uint32_t>(filetime));
  Add32(out, static_cast<std::uint32_t>(filetime >> 32));
  return out;
}

struct Property {
  std::uint32_t id;
  Bytes value;
};

// A property set stream holding one property set with the given format id.
Bytes PropertySetStream(const Bytes& formatId, const std::vector<Property>& properties) {
  // The set starts with its size and property count, then one id and offset pair per property;
  // each offset is the set's size just before its value is appended, so it counts from the set's
  // start. With six properties the first value sits at 8 + 48 = 56.
  Bytes set(8 + 8 * properties.size(), 0);
  std::size_t slot = 8;
  for (const auto& property : properties) {
    Put32(set, slot, property.id);
    Put32(set, slot + 4, static_cast<std::uint32_t>(set.size()));
    set.insert(set.end(), property.value.begin(), property.value.end());
    Pad4(set);
    slot += 8;
  }
  // Size and count go in last, once every value and its padding is in.
  Put32(set, 0, static_cast<std::uint32_t>(set.size()));
  Put32(set, 4, static_cast<std::uint32_t>(properties.size()));

  Bytes stream;
  Add16(stream, 0xFFFE);   // byte order
  Add16(stream, 0);        // version
  Add32(stream, 0x00020005);  // system identifier: Windows
  stream.resize(stream.size() + 16, 0);  // class id
  Add32(stream, 1);        // one property set
  stream.insert(stream.end(), formatId.begin(), formatId.end());
  // The fields before this make 2 + 2 + 4 + 16 + 4 + 16 = 44 bytes, so with this 4-byte offset the
  // set follows at 48.
  Add32(stream, 48);       // its offset
  stream.insert(stream.end(), set.begin(), set.end());
  if (stream.size() > kStreamSize) {
    throw std::logic_error("summary property set too large");
  }
  // Padding to 4,096 bytes makes each property set fill eight sectors, which the FAT chains and
  // the directory sizes assume.
  stream.resize(kStreamSize, 0);
  return stream;
}

constexpr std::uint16_t kCodePage1252 = 1252;

// ---- compound file ----

Bytes DirectoryEntry(std::u16string_view name, std::uint8_t type, std::uint32_t left, std::uint32_t right,
                     std::uint32_t child, std::uint32_t start, std::uint32_t size, const Bytes& classId = {}) {
  // A 128-byte entry: UTF-16 name from 0 with its NUL left by the zeroed buffer (so at most 31
  // characters), type at 66 (2 stream, 5 root), links at 68-79, class id at 80, start at 116, size
  // at 120; time fields stay zero.
  Bytes entry(128, 0);
  for (std::size_t i = 0; i < name.size(); ++i) {
    Put16(entry, 2 * i, name[i]);
  }
  // Byte length including the NUL: "Workbook" gives 2 × 9 = 18.
  Put16(entry, 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
  entry[66] = type;
  entry[67] = 1;  // black
  Put32(entry, 68, left);
  Put32(entry, 72, right);
  Put32(entry, 76, child);
  std::copy(classId.begin(), classId.end(), entry.begin() + 80);
  Put32(entry, 116, start);
  Put32(entry, 120, size);
  return entry;
}

Bytes Header() {
  // Filled with 0xFF first so that bytes 76-511, the header's DIFAT, read as free apart from the
  // first entry set below; bytes 8-75 are then zeroed.
  Bytes header(512, 0xFF);
  constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(kSignature.begin(), kSignature.end(), header.begin());
  std::fill(header.begin() + 8, header.begin() + 76, 0);
  Put16(header, 24, 0x003E);  // minor version
  Put16(header, 26, 0x0003);  // major version 3: 512-byte sectors
  Put16(header, 28, 0xFFFE);  // byte order
  Put16(header, 30, 9);       // sector shift
  Put16(header, 32, 6);       // mini-sector shift
  Put32(header, 44, 1);       // FAT sectors
  Put32(header, 48, kDirectorySector);
  // Streams below the cutoff would go to the mini stream; at 4,096 the three streams, each exactly
  // that long, stay in regular sectors, so no mini FAT is needed.
  Put32(header, 56, kStreamSize);  // mini-stream cutoff
  Put32(header, 60, kEndOfChain);  // no mini FAT
  Put32(header, 64, 0);
  Put32(header, 68, kEndOfChain);  // no DIFAT sectors
  Put32(header, 72, 0);
  Put32(header, 76, kFatSector);
  return header;
}

Bytes FatSector() {
  Bytes fat(kSectorSize, 0);
  // The 128 entries cover sectors 0-127: 0-7, 8-15 and 16-23 each link to the next sector and end
  // at 7, 15 and 23; 24 is marked as FAT, 25 is a one-sector directory chain, the rest are free.
  for (std::uint32_t i = 0; i < kSectorSize / 4; ++i) {
    std::uint32_t entry = kFree;
    if (i < 24) {
      entry = (i % 8 == 7) ? kEndOfChain : i + 1;  // three chains of 8 sectors
    } else if (i == kFatSector) {
      entry = kFatMarker;
    } else if (i == kDirectorySector) {
      entry = kEndOfChain;
    }
    Put32(fat, 4 * i, entry);
  }
  return fat;
}

Bytes DirectorySector() {
  // Siblings form a binary tree ordered by name length, then by upper-cased name:
  // Workbook < SummaryInformation < DocumentSummaryInformation.
  const Bytes excelClass = Guid(0x00020820, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46});
  Bytes sector;
  const auto add = [&sector](const Bytes& entry) { sector.insert(sector.end(), entry.begin(), entry.end()); };
  // The root has no mini stream (start end of chain, size 0) and makes entry 2 the top of its
  // tree, with entry 1 on its left and entry 3 on its right; the start sectors 0, 8 and 16 match
  // the FAT chains.
  add(DirectoryEntry(u"Root Entry", 5, kNoStream, kNoStream, 2, kEndOfChain, 0, excelClass));
  add(DirectoryEntry(u"Workbook", 2, kNoStream, kNoStream, kNoStream, 0, kStreamSize));
  add(DirectoryEntry(u"\u0005SummaryInformation", 2, 1, 3, kNoStream, 8, kStreamSize));
  add(DirectoryEntry(u"\u0005DocumentSummaryInformation", 2, kNoStream, kNoStream, kNoStream, 16, kStreamSize));
  return sector;
}

} // namespace

std::vector<std::uint8_t> BuildSummaryInformation() {
  const Bytes formatId = Guid(0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9});
  return PropertySetStream(formatId, {
                                         {1, I2Value(kCodePage1252)},           // code page
                                         {4, LpstrValue("F")},                  // author
                                         {8, LpstrValue("F")},                  // last saved by
                                         {12, FiletimeValue(kFixedFileTime)},   // created
                                         {13, FiletimeValue(kFixedFileTime)},   // last saved
                                         {18, LpstrValue("FoliantPro")},        // application name
                                     });
}

std::vector<std::uint8_t> BuildDocumentSummaryInformation() {
  const Bytes formatId = Guid(0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE});
  // A vector of two variants making one heading pair: the text Worksheets and a 4-byte count of 1,
  // one part under that heading.
  Bytes headingPairs = TypeTag(kVtVector | kVtVariant);
  Add32(headingPairs, 2);
  const Bytes heading = LpstrValue("Worksheets");
  headingPairs.insert(headingPairs.end(), heading.begin(), heading.end());
  const Bytes partCount = TypeTag(kVtI4);
  headingPairs.insert(headingPairs.end(), partCount.begin(), partCount.end());
  Add32(headingPairs, 1);
  // A one-element string vector whose only title is the sheet's name, matching the count of 1
  // above.
  Bytes partTitles = TypeTag(kVtVector | kVtLpstr);
  Add32(partTitles, 1);
  const Bytes sheet = CodePageString("Sheet1");
  partTitles.insert(partTitles.end(), sheet.begin(), sheet.end());
  return PropertySetStream(formatId, {
                                         {1, I2Value(kCodePage1252)},  // code page
                                         {12, headingPairs},           // heading pairs
                                         {13, partTitles},             // titles of parts
                                     });
}

std::vector<std::uint8_t> BuildTemplateContainer() {
  Bytes workbook = BuildWorkbookRecords();
  workbook.resize(kStreamSize, 0);
  Bytes file = Header();
  // This order puts the parts in sectors 0-7, 8-15, 16-23, 24 and 25, where the FAT and the
  // directory expect them.
  for (const Bytes& part : {workbook, BuildSummaryInformation(), BuildDocumentSummaryInformation(), FatSector(),
                            DirectorySector()}) {
    file.insert(file.end(), part.begin(), part.end());
  }
  // A 512-byte header plus 26 sectors: 512 + 3 × 4,096 + 512 + 512 = 13,824.
  if (file.size() != 13824) {
    throw std::logic_error("the template must take 13,824 bytes");
  }
  return file;
}

} // namespace foliant::xlstemplate
