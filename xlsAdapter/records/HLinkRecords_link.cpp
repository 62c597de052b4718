// The hyperlink of an HLINK record in the OLE hyperlink stream layout: class id, stream
// version, flags, then description, target frame, moniker (URL, file or UNC path) and
// location; the tool tip lives in the SCREENTIP record.

#include "xlsAdapter/records/HLinkRecords.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsUnicode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace foliant {
namespace {

using TClassId = std::array<std::uint8_t, 16>;

// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}, {79EAC9E0-...} and {00000303-0000-0000-C000-000000000046}.
constexpr TClassId kStdLinkClassId = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                      0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr TClassId kUrlMonikerClassId = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                         0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr TClassId kFileMonikerClassId = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Header layout: the range at 0 to 7, the class id at 8, a cardinal at 24 (CreateNew writes 2) and
// the flags at 28. The optional parts start at 32.
constexpr std::size_t kLinkHeaderSize = 32;
constexpr std::uint32_t kHasMoniker = 0x001;
constexpr std::uint32_t kAbsolute = 0x002;
constexpr std::uint32_t kHasLocation = 0x008;
// Two bits. GetHyperLink reads a description only when both are set, and SetHyperLink always sets
// both.
constexpr std::uint32_t kHasDescription = 0x014;
// When either of these bits is set, neither a URL nor a file moniker is read.
constexpr std::uint32_t kMonikerParts = 0x060;
constexpr std::uint32_t kHasTargetFrame = 0x080;
constexpr std::uint32_t kMonikerAsString = 0x100;
// Each leading "..\" of a file path is stored as a count of up-levels rather than as text.
constexpr std::u16string_view kUpLevel = u"..\\";
// Written as the first word of a new SCREENTIP's data.
constexpr std::uint16_t kScreenTipId = 0x0800;

// Reads the optional parts in order; anything past the data raises "Error reading record".
class TLinkReader {
public:
  TLinkReader(const TRecordData& data, std::size_t position) : m_data(data), m_position(position) {}

  // Every read calls Need before it touches or advances the position, so a short record raises
  // before anything past its end is read.
  std::uint32_t Cardinal() {
    Need(4);
    const std::uint32_t value = GetCardinal(m_data, m_position);
    m_position += 4;
    return value;
  }
  std::uint16_t Word() {
    Need(2);
    const std::uint16_t value = GetWord(m_data, m_position);
    m_position += 2;
    return value;
  }
  void Skip(std::uint64_t count) {
    Need(count);
    m_position += static_cast<std::size_t>(count);
  }
  // Only compares and never advances. It gives false when fewer than 16 bytes remain.
  [[nodiscard]] bool At(const TClassId& id) const {
    return m_data.size() - m_position >= id.size() &&
           std::memcmp(m_data.data() + m_position, id.data(), id.size()) == 0;
  }
  // Count UTF-16 characters, cut at the first zero character.
  std::u16string Chars(std::uint64_t count) {
    // For example, Chars(3) over "ab\0" returns "ab" but still advances 6 bytes.
    Need(count * 2);
    std::u16string text;
    for (std::uint64_t i = 0; i < count; ++i) {
      text += static_cast<char16_t>(GetWord(m_data, m_position + 2 * i));
    }
    m_position += static_cast<std::size_t>(count * 2);
    return text.substr(0, text.find(u'\0'));
  }
  // A 32-bit count of characters with the terminating zero, then the characters.
  std::u16string StringPart() {
    // The count includes the terminator: a count of 4 reads 3 characters and then skips the 2-byte
    // zero. A count of 0 returns an empty text and consumes only the count.
    const std::uint32_t count = Cardinal();
    if (count == 0) {
      return {};
    }
    std::u16string text = Chars(count - 1);
    Skip(2);
    return text;
  }
  std::string Bytes(std::uint64_t count) {
    Need(count);
    std::string text(reinterpret_cast<const char*>(m_data.data()) + m_position, static_cast<std::size_t>(count));
    m_position += static_cast<std::size_t>(count);
    return text;
  }

private:
  void Need(std::uint64_t count) const {
    // Position is compared with size first so the subtraction cannot wrap. Counts are 64-bit, so
    // doubling a 32-bit count cannot overflow.
    if (m_position > m_data.size() || m_data.size() - m_position < count) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);
    }
  }

  const TRecordData& m_data;
  std::size_t m_position;
};

std::u16string Latin1ToUtf16(std::string_view bytes) {
  std::u16string text;
  for (const char c : bytes) {
    // Each byte becomes the code unit of the same value.
    text += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return text;
}

void AppendChars(TRecordData& data, std::u16string_view text) {
  for (const char16_t c : text) {
    AppendWord(data, static_cast<std::uint16_t>(c));
  }
  // Every text written here ends with a zero word.
  AppendWord(data, 0);
}

void AppendStringPart(TRecordData& data, std::u16string_view text) {
  // Matches StringPart: "ab" is written as 3, then 'a', 'b' and 0, which is 6 bytes.
  AppendCardinal(data, static_cast<std::uint32_t>(text.size() + 1));
  AppendChars(data, text);
}

void AppendUrlMoniker(TRecordData& data, std::u16string_view url) {
  data.insert(data.end(), kUrlMonikerClassId.begin(), kUrlMonikerClassId.end());
  // The length is in bytes and includes the terminator: "ab" gives 6.
  AppendCardinal(data, static_cast<std::uint32_t>(url.size() * 2 + 2));
  AppendChars(data, url);
}

void AppendFileMoniker(TRecordData& data, std::u16string_view path) {
  // For example, "..\..\x" is stored as 2 up-levels and the path "x".
  std::uint16_t upLevels = 0;
  while (path.starts_with(kUpLevel)) {
    path.remove_prefix(kUpLevel.size());
    ++upLevels;
  }
  data.insert(data.end(), kFileMonikerClassId.begin(), kFileMonikerClassId.end());
  AppendWord(data, upLevels);
  AppendCardinal(data, static_cast<std::uint32_t>(path.size() + 1));
  bool narrow = true;
  for (const char16_t c : path) {
    narrow = narrow && c <= 0xFF;
    // Characters above 0xFF become '?' in the one-byte copy; the full text then goes into the
    // UTF-16 extension below.
    data.push_back(c <= 0xFF ? static_cast<std::uint8_t>(c) : static_cast<std::uint8_t>('?'));
  }
  data.push_back(0);
  // This cardinal and the 20 zero bytes after it are the 24 bytes ReadFileMoniker skips after the
  // one-byte path.
  AppendCardinal(data, 0xDEADFFFF);
  data.resize(data.size() + 20, 0);
  // When every character fits in one byte, the extension size is 0 and no UTF-16 copy follows.
  if (narrow) {
    AppendCardinal(data, 0);
    return;
  }
  // The size covers the 4-byte byte length, the 2-byte word and the characters; for example, 2
  // characters give 10 and then 4. No terminator is written here.
  AppendCardinal(data, static_cast<std::uint32_t>(path.size() * 2 + 6));
  AppendCardinal(data, static_cast<std::uint32_t>(path.size() * 2));
  AppendWord(data, 3);
  for (const char16_t c : path) {
    AppendWord(data, static_cast<std::uint16_t>(c));
  }
}

std::u16string ReadFileMoniker(TLinkReader& reader) {
  // Steps over the class id, which At checked without consuming it.
  reader.Skip(16);
  const std::uint16_t upLevels = reader.Word();
  const std::uint32_t narrowLength = reader.Cardinal();
  // The narrow length includes the terminator: 5 reads 4 bytes and skips 1. With 0 or 1, nothing
  // is read and that many bytes are skipped.
  const std::string narrow = reader.Bytes(narrowLength > 1 ? narrowLength - 1 : 0);
  reader.Skip(narrowLength > 1 ? 1 : narrowLength);
  reader.Skip(24);
  const std::uint32_t unicodeSize = reader.Cardinal();
  std::u16string path = Latin1ToUtf16(narrow.substr(0, narrow.find('\0')));
  // A UTF-16 copy replaces the one-byte path. An odd byte length has its stray byte skipped so the
  // reader stays aligned for the location.
  if (unicodeSize != 0) {
    const std::uint32_t byteLength = reader.Cardinal();
    reader.Skip(2);
    path = reader.Chars(byteLength / 2);
    reader.Skip(byteLength % 2);
  }
  std::u16string text;
  for (std::uint16_t i = 0; i < upLevels; ++i) {
    text += kUpLevel;
  }
  return text + path;
}

} // namespace

std::unique_ptr<THLinkRecord> THLinkRecord::CreateNew(const TXlsCellRange& range, const THyperLink& link) {
  auto record = std::make_unique<THLinkRecord>(kHLinkRecordId, TRecordData(kLinkHeaderSize, 0));
  record->SetCellRange(range);
  std::copy(kStdLinkClassId.begin(), kStdLinkClassId.end(), record->Data().begin() + 8);
  record->SetCardinal(24, 2);
  record->SetHyperLink(link);
  return record;
}

TXlsCellRange THLinkRecord::GetCellRange() const {
  return TXlsCellRange{GetWord(4), GetWord(0), GetWord(6), GetWord(2)};
}

void THLinkRecord::SetCellRange(const TXlsCellRange& range) {
  SetWord(0, static_cast<std::uint16_t>(range.Top));
  SetWord(2, static_cast<std::uint16_t>(range.Bottom));
  SetWord(4, static_cast<std::uint16_t>(range.Left));
  SetWord(6, static_cast<std::uint16_t>(range.Right));
}

THyperLink THLinkRecord::GetHyperLink() const {
  THyperLink link;
  const std::uint32_t flags = GetCardinal(28);
  // The parts are read in the order SetHyperLink writes them, starting just after the header.
  TLinkReader reader(Data(), kLinkHeaderSize);
  if ((flags & kHasDescription) == kHasDescription) {
    link.Description = Utf16ToUtf8(reader.StringPart());
  }
  if ((flags & kHasTargetFrame) != 0) {
    link.TargetFrame = Utf16ToUtf8(reader.StringPart());
  }
  // A URL needs both the moniker and absolute bits. plainMoniker rules out the parts and string
  // forms for both URL and file.
  const bool monikerBoth = (flags & (kHasMoniker | kAbsolute)) == (kHasMoniker | kAbsolute);
  const bool plainMoniker = (flags & (kMonikerParts | kMonikerAsString)) == 0;
  bool monikerKnown = true;
  if (monikerBoth && plainMoniker && reader.At(kUrlMonikerClassId)) {
    link.LinkType = THyperLinkType::Url;
    reader.Skip(16);
    const std::uint32_t length = reader.Cardinal();
    // The length is in bytes with the terminator. For example, 6 gives 2 characters and Skip(2); 7
    // gives 2 and Skip(3); 0 or 1 gives none and skips that length.
    const std::uint32_t chars = length >= 2 ? (length - 2) / 2 : 0;
    link.Text = Utf16ToUtf8(reader.Chars(chars));
    reader.Skip(length - chars * 2);
  } else if ((flags & kHasMoniker) != 0 && plainMoniker && reader.At(kFileMonikerClassId)) {
    link.LinkType = THyperLinkType::LocalFile;
    link.Text = Utf16ToUtf8(ReadFileMoniker(reader));
  } else if (monikerBoth && (flags & kMonikerParts) == 0 && (flags & kMonikerAsString) != 0) {
    link.LinkType = THyperLinkType::UncPath;
    link.Text = Utf16ToUtf8(reader.StringPart());
  } else {
    link.LinkType = THyperLinkType::CurrentWorkbook;
    // A moniker of another kind cannot be stepped over, so what follows it is not read.
    monikerKnown = (flags & kHasMoniker) == 0;
  }
  // The location is read only when the reader has passed the moniker; otherwise it would start at
  // the wrong position.
  if ((flags & kHasLocation) != 0 && monikerKnown) {
    link.Location = Utf16ToUtf8(reader.StringPart());
  }
  // Tip data holds the id word at 0, the range from 2 to 9, the characters from 10 and a final
  // zero word. For example, 16 bytes give 2 characters, and tips under 12 bytes give no hint.
  if (m_screenTip && m_screenTip->Data().size() >= 12) {
    const auto& tip = m_screenTip->Data();
    std::u16string hint;
    for (std::size_t i = 0; i < (tip.size() - 12) / 2; ++i) {
      hint += static_cast<char16_t>(foliant::GetWord(tip, 10 + 2 * i));
    }
    link.Hint = Utf16ToUtf8(hint);
  }
  return link;
}

void THLinkRecord::SetHyperLink(const THyperLink& link) {
  // Works on a copy cut to the header, so the range, class id and cardinal at 24 survive while
  // every optional part is rebuilt.
  TRecordData data = Data();
  const bool hadHeader = data.size() >= kLinkHeaderSize;
  data.resize(kLinkHeaderSize, 0);
  // The header fields are filled in only for data that was shorter than the header; the range then
  // stays zero.
  if (!hadHeader) {
    std::copy(kStdLinkClassId.begin(), kStdLinkClassId.end(), data.begin() + 8);
    foliant::SetCardinal(data, 24, 2);
  }
  std::uint32_t flags = 0;
  if (!link.Description.empty()) {
    AppendStringPart(data, Utf8ToUtf16(link.Description));
    flags |= kHasDescription;
  }
  if (!link.TargetFrame.empty()) {
    AppendStringPart(data, Utf8ToUtf16(link.TargetFrame));
    flags |= kHasTargetFrame;
  }
  // An empty text writes no moniker for any type, and CurrentWorkbook never writes one.
  if (!link.Text.empty()) {
    const std::u16string text = Utf8ToUtf16(link.Text);
    switch (link.LinkType) {
      case THyperLinkType::Url:
        AppendUrlMoniker(data, text);
        flags |= kHasMoniker | kAbsolute;
        break;
      case THyperLinkType::LocalFile:
        AppendFileMoniker(data, text);
        flags |= kHasMoniker;
        break;
      case THyperLinkType::UncPath:
        AppendStringPart(data, text);
        flags |= kHasMoniker | kAbsolute | kMonikerAsString;
        break;
      case THyperLinkType::CurrentWorkbook:
        break;
    }
  }
  if (!link.Location.empty()) {
    AppendStringPart(data, Utf8ToUtf16(link.Location));
    flags |= kHasLocation;
  }
  // The flags are written last because they depend on which parts were appended.
  foliant::SetCardinal(data, 28, flags);
  SetData(std::move(data));

  if (link.Hint.empty()) {
    m_screenTip.reset();
    return;
  }
  // The new tip takes the link's current range words and the hint with its terminator, which is
  // the 10 + 2n + 2 bytes GetHyperLink reads.
  TRecordData tip;
  AppendWord(tip, kScreenTipId);
  for (std::size_t i = 0; i < 4; ++i) {
    AppendWord(tip, GetWord(2 * i));
  }
  AppendChars(tip, Utf8ToUtf16(link.Hint));
  m_screenTip = std::make_unique<TScreenTipRecord>(kScreenTipRecordId, std::move(tip));
}

} // namespace foliant
