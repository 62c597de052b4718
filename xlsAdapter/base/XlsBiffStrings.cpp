/*
 * Reads and writes BIFF8 strings held in a record buffer. ParseLayout walks the count, the option
 * byte and the optional run count and phonetic size, then checks that the whole string fits before
 * GetExcelStringSize or ReadExcelString uses it. The reader decodes the characters from the offset
 * the layout recorded. The other helpers convert between 16-bit text and one byte per character.
 */
#include "xlsAdapter/base/XlsBiffStrings.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"

namespace foliant {
namespace {

struct StringLayout {
  std::size_t count = 0;
  std::uint8_t options = 0;
  std::size_t charsOffset = 0;  // where the characters start
  std::size_t totalSize = 0;
};

// Example: 16-bit count 3 with options 0x01 puts the characters at offset + 3 and gives 6
// character bytes, so the total is 3 + 6 = 9.
StringLayout ParseLayout(bool lengthIs16Bit, std::span<const std::uint8_t> data, std::size_t offset,
                         std::uint16_t givenLength, bool useGivenLength) {
  StringLayout layout;
  std::size_t pos = offset;
  if (useGivenLength) {
    layout.count = givenLength;
  } else if (lengthIs16Bit) {
    layout.count = GetWord(data, pos);
    pos += 2;
  } else {
    layout.count = GetByte(data, pos);
    pos += 1;
  }
  // With useGivenLength the option byte is the first byte at Offset, since no count field is read.
  layout.options = GetByte(data, pos);
  pos += 1;
  std::size_t runs = 0;
  std::size_t phonetic = 0;
  if (layout.options & kStrOptionRich) {
    runs = GetWord(data, pos);
    pos += 2;
  }
  if (layout.options & kStrOptionPhonetic) {
    phonetic = GetCardinal(data, pos);
    pos += 4;
  }
  layout.charsOffset = pos;
  const std::size_t charBytes = layout.count * ((layout.options & kStrOption16Bit) ? 2 : 1);
  // Each rich-text run takes 4 bytes; the phonetic field is already a byte count.
  const std::size_t total = (pos - offset) + charBytes + 4 * runs + phonetic;
  // Reading the option byte has already raised if Offset lay past the end, so data.size() - offset
  // cannot wrap here.
  if (total > data.size() - offset) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  layout.totalSize = total;
  return layout;
}

} // namespace

std::size_t GetExcelStringSize(bool lengthIs16Bit, std::span<const std::uint8_t> data, std::size_t offset,
                               std::uint16_t givenLength, bool useGivenLength) {
  return ParseLayout(lengthIs16Bit, data, offset, givenLength, useGivenLength).totalSize;
}

void ReadExcelString(bool lengthIs16Bit, std::span<const std::uint8_t> data, std::size_t offset, std::size_t& size,
                     std::u16string& text, std::uint16_t givenLength, bool useGivenLength) {
  const StringLayout layout = ParseLayout(lengthIs16Bit, data, offset, givenLength, useGivenLength);
  size = layout.totalSize;
  text.clear();
  text.reserve(layout.count);
  if (layout.options & kStrOption16Bit) {
    for (std::size_t i = 0; i < layout.count; ++i) {
      text += static_cast<char16_t>(GetWord(data, layout.charsOffset + 2 * i));
    }
  } else {
    // An 8-bit string has one byte per character, so Count bytes are widened one by one.
    text = UncompressString(data.subspan(layout.charsOffset, layout.count));
  }
}

bool HasWideChars(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c >= 256) {
      return true;
    }
  }
  return false;
}

std::string CompressString(std::u16string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the low byte is kept, so a character of 256 or above loses its high byte;
    // WriteCompressedString writes "?" instead.
    out[i] = static_cast<char>(text[i] & 0xFF);
  }
  return out;
}

void WriteCompressedString(std::u16string_view text, std::span<std::uint8_t> data, std::size_t offset) {
  // Written so that offset + size is never computed, which could wrap.
  if (offset > data.size() || text.size() > data.size() - offset) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    data[offset + i] = text[i] >= 256 ? static_cast<std::uint8_t>('?') : static_cast<std::uint8_t>(text[i]);
  }
}

std::u16string UncompressString(std::span<const std::uint8_t> bytes) {
  // Each byte becomes the character with the same code, 0 to 255.
  return std::u16string(bytes.begin(), bytes.end());
}

} // namespace foliant
