#pragma once
// The palette entry (1 to 56) that stands for a colour in a workbook: the nearest entry by
// the squared distance of red, green and blue (an exact match at once, the first of equally
// near ones otherwise). With RedefineUnused the matcher may instead redefine the nearest
// entry that no font or cell format of the workbook uses (entries 1 and 2, black and white,
// are never redefined) to the exact colour, as long as such entries remain; an entry once
// handed out is never redefined afterwards.

#include "platform/base/Color.h"
#include "xlsAdapter/facade/TExcelFile.h"

#include <unordered_map>

namespace foliant {

class TXlsPaletteMatcher {
public:
  TXlsPaletteMatcher(TExcelFile& file, bool redefineUnused);

  // Colour may be any TColor (system colours resolve first).
  [[nodiscard]] std::int32_t Match(TColor color);

private:
  [[nodiscard]] std::int32_t Nearest(TColor rgb, bool onlyUnused, bool& exact) const;

  TExcelFile& m_file;
  bool m_redefine;
  TUsedPaletteColors m_used{};
  std::unordered_map<TColor, std::int32_t> m_known;
};

} // namespace foliant
