#pragma once
// The records that describe cell formats: XF (extended format), FONT, FORMAT (number
// format) and STYLE, with their lists in the workbook globals.

#include "xlsAdapter/base/XlsFormatSettings.h"
#include "xlsAdapter/formats/XlsFormat.h"
#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/RecordWithClone.h"

#include <string>

namespace foliant {

inline constexpr std::uint16_t kXfRecordId = 0x00E0;
inline constexpr std::uint16_t kFontRecordId = 0x0031;
inline constexpr std::uint16_t kFormatRecordId = 0x041E;
inline constexpr std::uint16_t kStyleRecordId = 0x0293;
inline constexpr std::uint16_t kDefaultCellXf = 15;

class TFontRecordList;
class TFormatRecordList;

// FONT: height, options (bit 1 italic, bit 3 strikeout), colour index, weight, escapement,
// underline, family, character set, reserved, name with a 1-byte count.
class TFontRecord final : public TRecordWithClone<TFontRecord> {
public:
  TFontRecord(std::uint16_t id, TRecordData data);
  // The name is stored with 16-bit characters, as the format's writers do.
  [[nodiscard]] static std::unique_ptr<TFontRecord> CreateFromFont(const TXlsFont& font);
  [[nodiscard]] TXlsFont GetFont() const;
};

// FORMAT: format index (2), the text with a 2-byte count.
class TFormatRecord final : public TRecordWithClone<TFormatRecord> {
public:
  TFormatRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TFormatRecord> CreateFromText(std::string_view utf8, std::uint16_t index);
  [[nodiscard]] std::uint16_t FormatIndex() const { return GetWord(0); }
  [[nodiscard]] std::string Text() const;
};

// XF (20 bytes): font, number format, protection and parent, alignment, borders, colours.
class TXFRecord final : public TRecordWithClone<TXFRecord> {
public:
  TXFRecord(std::uint16_t id, TRecordData data);
  // Builds the XF of a format description, finding or adding its font and number format.
  [[nodiscard]] static std::unique_ptr<TXFRecord> CreateFromFormat(const TXlsFormat& format, TFontRecordList& fonts,
                                                                   TFormatRecordList& formats,
                                                                   const TXlsFormatSettings& settings = GetFormatSettings());
  // The description back from the record.
  [[nodiscard]] TXlsFormat GetFormat(const TFontRecordList& fonts, TFormatRecordList& formats,
                                     const TXlsFormatSettings& settings = GetFormatSettings()) const;
  [[nodiscard]] std::uint16_t FontIndex() const { return GetWord(0); }
  [[nodiscard]] std::uint16_t FormatIndex() const { return GetWord(2); }
};

// STYLE: kept as read and written back unchanged.
class TStyleRecord final : public TRecordWithClone<TStyleRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TXFRecordList final : public TTypedRecordList<TXFRecord> {};

// FONT records in file order: list position k is font index k below 4 and k + 1 from 4 on
// (index 4 does not exist).
class TFontRecordList final : public TTypedRecordList<TFontRecord> {
public:
  [[nodiscard]] static std::uint16_t FontIndexOf(std::size_t position) {
    return static_cast<std::uint16_t>(position < 4 ? position : position + 1);
  }
  // The list position of a font index; an index beyond the list gives the first font.
  [[nodiscard]] std::size_t PositionOf(std::uint16_t fontIndex) const;
};

// FORMAT records, sorted by format index on demand.
class TFormatRecordList final : public TTypedRecordList<TFormatRecord> {
public:
  void Add(std::unique_ptr<TFormatRecord> record);
  void Sort();
  // The text of a format index: its FORMAT record, else the built-in text, else empty.
  [[nodiscard]] std::string GetFormat(std::uint16_t index, const TXlsFormatSettings& settings = GetFormatSettings());
  // The largest index of the list, or -1 when empty.
  [[nodiscard]] std::int32_t LargestIndex();

private:
  bool m_sorted = false;
};

} // namespace foliant
