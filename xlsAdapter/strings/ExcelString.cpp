/*
 * Converts a BIFF8 unicode string between its byte image and a form held in memory: a count, an
 * option byte, 8-bit or 16-bit characters, and the rich-run and phonetic bytes kept as raw blocks.
 * CreateFromData reads the fields one after another with ReadRecordData, which moves Record and
 * Position forward through CONTINUE records. The constructors build the same fields from a text.
 * Image lays the fields out as count, options, run count, phonetic size, characters, runs,
 * phonetic; TotalSize gives that length without building it, and the write methods copy Image.
 */
#include "xlsAdapter/strings/ExcelString.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/records/RecordReaders.h"

namespace foliant {
namespace {

// Bytes left in the record chain from Position on: a length field may not claim more.
std::uint64_t RemainingBytes(const TBaseRecord* record, std::size_t position) {
  // A position past the end gives 0 instead of wrapping the unsigned subtraction.
  std::uint64_t total = record->Data().size() > position ? record->Data().size() - position : 0;
  for (const TBaseRecord* part = record->Continue(); part != nullptr; part = part->Continue()) {
    total += part->Data().size();
  }
  return total;
}

} // namespace

void TExcelString::CheckWidth(int lengthWidth) {
  if (lengthWidth != 1 && lengthWidth != 2) {
    RaiseXls(TXlsMessage::StrLenLengthInvalid);
  }
}

TExcelString TExcelString::CreateFromData(int lengthWidth, const TBaseRecord*& record, std::size_t& position) {
  CheckWidth(lengthWidth);
  TExcelString s;
  s.m_lengthWidth = lengthWidth;
  std::uint8_t bytes[4] = {};
  ReadRecordData(record, position, static_cast<std::size_t>(lengthWidth), bytes);
  // The count is little-endian: with width 2, the bytes 0x10 0x01 give 272.
  s.m_count = lengthWidth == 1 ? bytes[0] : static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  ReadRecordData(record, position, 1, &s.m_options);
  std::uint32_t phoneticSize = 0;
  if (s.m_options & kStrOptionRich) {
    ReadRecordData(record, position, 2, bytes);
    s.m_runCount = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  }
  if (s.m_options & kStrOptionPhonetic) {
    ReadRecordData(record, position, 4, bytes);
    // The top byte is widened to std::uint32_t before the shift by 24.
    phoneticSize = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | std::uint32_t{bytes[3]} << 24;
  }
  // Options is handed to ReadRecordString and tested afterwards: only the flag as it stands then
  // decides whether the text is kept as 16-bit.
  std::uint8_t options = s.m_options;
  const std::u16string text = ReadRecordString(record, position, s.m_count, options);
  if (options & kStrOption16Bit) {
    s.m_options |= kStrOption16Bit;
    s.m_chars16 = text;
  } else {
    s.m_chars8 = CompressString(text);
  }
  // The tail is computed in 64 bits, so 65,535 runs plus a phonetic size of 0xFFFFFFFF cannot
  // wrap. A size that is larger than the bytes left raises before any buffer is resized.
  const std::uint64_t tail = 4ULL * s.m_runCount + phoneticSize;
  if (tail > RemainingBytes(record, position)) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  s.m_runs.resize(4ULL * s.m_runCount);
  ReadRecordData(record, position, s.m_runs.size(), s.m_runs.data());
  s.m_phonetic.resize(phoneticSize);
  ReadRecordData(record, position, s.m_phonetic.size(), s.m_phonetic.data());
  return s;
}

TExcelString::TExcelString(int lengthWidth, std::u16string_view text, bool force16Bit, std::span<const TRichRun> runs)
    : m_lengthWidth(lengthWidth) {
  CheckWidth(lengthWidth);
  // The width-1 limit is checked on the full text, before the clamp below could shorten it.
  if (lengthWidth == 1 && text.size() > 255) {
    RaiseXls(TXlsMessage::InvalidStringRecord);
  }
  text = text.substr(0, ClampUtf16Length(text, kMaxCellTextUnits));
  m_count = static_cast<std::uint16_t>(text.size());
  if (force16Bit || HasWideChars(text)) {
    m_options = kStrOption16Bit;
    m_chars16 = std::u16string(text);
  } else {
    m_chars8 = CompressString(text);
  }
  // A run that starts at or past the end of the text is dropped: with 5 characters, a run at 5 is
  // left out. Each kept run adds 4 bytes.
  for (const TRichRun& run : runs) {
    if (run.FirstChar < m_count) {
      AppendWord(m_runs, run.FirstChar);
      AppendWord(m_runs, run.FontIndex);
    }
  }
  if (!m_runs.empty()) {
    m_options |= kStrOptionRich;
    // The run count is the run bytes over 4: two kept runs give 8 bytes and a count of 2.
    m_runCount = static_cast<std::uint16_t>(m_runs.size() / 4);
  }
}

TExcelString::TExcelString(int lengthWidth, std::string_view utf8, bool force16Bit)
    : TExcelString(lengthWidth, std::u16string_view(Utf8ToUtf16(utf8)), force16Bit) {}

std::int64_t TExcelString::TotalSize() const {
  // For example, width 2 with 5 8-bit characters gives 2 + 1 + 5 = 8 bytes; two rich runs add 2 +
  // 8, for 18.
  std::int64_t size = m_lengthWidth + 1 + static_cast<std::int64_t>(m_count) * (Is16Bit() ? 2 : 1);
  if (m_options & kStrOptionRich) {
    size += 2 + 4 * static_cast<std::int64_t>(m_runCount);
  }
  if (m_options & kStrOptionPhonetic) {
    size += 4 + static_cast<std::int64_t>(m_phonetic.size());
  }
  return size;
}

TRecordData TExcelString::Image(bool withLength) const {
  TRecordData out;
  out.reserve(static_cast<std::size_t>(TotalSize()));
  // Without the length, the image starts at the option byte. TotalSize still counts the count
  // field, so the reserve is a little larger than needed.
  if (withLength) {
    if (m_lengthWidth == 1) {
      out.push_back(static_cast<std::uint8_t>(m_count));
    } else {
      AppendWord(out, m_count);
    }
  }
  out.push_back(m_options);
  if (m_options & kStrOptionRich) {
    AppendWord(out, m_runCount);
  }
  if (m_options & kStrOptionPhonetic) {
    AppendCardinal(out, static_cast<std::uint32_t>(m_phonetic.size()));
  }
  if (Is16Bit()) {
    for (const char16_t c : m_chars16) {
      AppendWord(out, c);
    }
  } else {
    out.insert(out.end(), m_chars8.begin(), m_chars8.end());
  }
  out.insert(out.end(), m_runs.begin(), m_runs.end());
  out.insert(out.end(), m_phonetic.begin(), m_phonetic.end());
  return out;
}

void TExcelString::SaveToStream(TXlsByteSink& stream, bool withLength) const {
  CheckWidth(m_lengthWidth);
  const TRecordData image = Image(withLength);
  stream.WriteData(image.data(), image.size());
}

void TExcelString::WriteToBuffer(std::span<std::uint8_t> buffer, std::size_t offset) const {
  WriteToBufferEx(buffer, offset, true);
}

void TExcelString::WriteToBufferEx(std::span<std::uint8_t> buffer, std::size_t offset, bool withLength) const {
  const TRecordData image = Image(withLength);
  // The test is written so that offset + size cannot overflow. A buffer that is too small raises
  // the same error that reading uses.
  if (offset > buffer.size() || image.size() > buffer.size() - offset) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  std::copy(image.begin(), image.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::u16string TExcelString::GetValue16() const {
  if (Is16Bit()) {
    return m_chars16;
  }
  // Widened as bytes: a char above 0x7F is negative and would become a unit above 0xFF7F.
  return UncompressString({reinterpret_cast<const std::uint8_t*>(m_chars8.data()), m_chars8.size()});
}

// The text goes through UTF-16 on its way to UTF-8.
std::string TExcelString::GetValue() const { return Utf16ToUtf8(GetValue16()); }

} // namespace foliant
