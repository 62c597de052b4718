#pragma once
// One BIFF8 unicode string: read from record data (across CONTINUE records), built from a
// text, sized and written. Every record that holds a text uses it.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/strings/RichString.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foliant {

class TBaseRecord;
class TXlsByteSink;

class TExcelString {
public:
  // Reads a string image at Position of Record's data, crossing CONTINUE records; afterwards
  // Record and Position point after it. LengthWidth is the width of the count field (1 or
  // 2). Raises "Error reading record" for a string that runs past its records.
  [[nodiscard]] static TExcelString CreateFromData(int lengthWidth, const TBaseRecord*& record,
                                                   std::size_t& position);

  // From a text: 16-bit characters when forced or when a character is 256 or above, else
  // 8-bit. A count of width 1 holds at most 255 characters ("Invalid String record"); with
  // width 2 the text is cut to 32,767 UTF-16 units, never between a surrogate pair.
  TExcelString(int lengthWidth, std::u16string_view text, bool force16Bit = false,
               std::span<const TRichRun> runs = {});
  TExcelString(int lengthWidth, std::string_view utf8, bool force16Bit = false);

  // Bytes of the image with its count field.
  [[nodiscard]] std::int64_t TotalSize() const;
  // Writes the image (the count field only when WithLength).
  void SaveToStream(TXlsByteSink& stream, bool withLength) const;
  void WriteToBuffer(std::span<std::uint8_t> buffer, std::size_t offset) const;
  void WriteToBufferEx(std::span<std::uint8_t> buffer, std::size_t offset, bool withLength) const;
  // The image as bytes.
  [[nodiscard]] TRecordData Image(bool withLength) const;

  [[nodiscard]] std::u16string GetValue16() const;
  [[nodiscard]] std::string GetValue() const;
  [[nodiscard]] std::uint16_t CharCount() const { return m_count; }
  [[nodiscard]] std::uint8_t OptionByte() const { return m_options; }
  [[nodiscard]] bool Is16Bit() const { return (m_options & 0x01) != 0; }
  [[nodiscard]] std::uint16_t RunCount() const { return m_runCount; }
  [[nodiscard]] const TRecordData& RunBytes() const { return m_runs; }
  [[nodiscard]] const TRecordData& PhoneticBytes() const { return m_phonetic; }

private:
  TExcelString() = default;
  static void CheckWidth(int lengthWidth);

  int m_lengthWidth = 2;
  std::uint16_t m_count = 0;
  std::uint8_t m_options = 0;
  std::string m_chars8;        // 8-bit characters (when bit 0 is clear)
  std::u16string m_chars16;    // 16-bit characters (when bit 0 is set)
  std::uint16_t m_runCount = 0;
  TRecordData m_runs;          // 4 bytes per run
  TRecordData m_phonetic;      // kept as bytes, never interpreted
};

} // namespace foliant
