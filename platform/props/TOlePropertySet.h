#pragma once
// The first section of an OLE property set stream ("\005SummaryInformation",
// "\005DocumentSummaryInformation"), as laid out in [MS-OLEPS] 2.21: the properties this
// program shows (strings, integers, file times), by property id.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/props/TPropertyValue.h"

namespace foliant {

class TOlePropertySet {
public:
  // Parses a whole stream. Throws std::runtime_error naming the offset when the stream is
  // cut short or its offsets point outside it; unknown property types are skipped.
  static TOlePropertySet parse(std::string_view stream);

  // Strings as UTF-8 text, VT_I2/VT_I4 as numbers, VT_FILETIME as a time; empty if absent.
  [[nodiscard]] TPropertyValue value(std::uint32_t pid) const;
  // A VT_FILETIME that holds a duration (total editing time): "hh:mm:ss"; empty if absent.
  [[nodiscard]] TPropertyValue duration(std::uint32_t pid) const;
  // A number that counts (pages, words): as value(), but a negative one is none.
  [[nodiscard]] TPropertyValue count(std::uint32_t pid) const;

private:
  struct Raw {
    std::uint16_t type = 0;
    std::int64_t integer = 0;  // VT_I2, VT_I4, VT_FILETIME (100 ns ticks)
    std::string text;          // strings, UTF-8
  };
  std::map<std::uint32_t, Raw> m_values;
};

// [MS-OLEPS] ids of the two summary sections.
namespace olepid {
inline constexpr std::uint32_t kTitle = 2, kAuthor = 4, kComments = 6, kEditTime = 10, kLastPrinted = 11,
                               kLastSaved = 13, kPageCount = 14, kWordCount = 15;
inline constexpr std::uint32_t kCompany = 15;  // in the document summary section
} // namespace olepid

} // namespace foliant
