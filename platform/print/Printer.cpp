#include "platform/print/Printer.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>

#include "platform/base/UserLocale.h"

namespace foliant {
namespace {

// Territories whose locales print on Letter.
constexpr std::array<std::string_view, 14> kLetterTerritories{"US", "CA", "PR", "MX", "CL", "CO", "CR",
                                                               "GT", "NI", "PA", "PH", "SV", "VE", "DO"};

} // namespace

PaperSize PaperSizeOfLocale(std::string_view localeName) {
  // language[_territory][.codeset][@modifier]
  const std::size_t underscore = localeName.find('_');
  if (underscore == std::string_view::npos)
    return PaperSize::A4;
  std::string_view territory = localeName.substr(underscore + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  return std::find(kLetterTerritories.begin(), kLetterTerritories.end(), territory) != kLetterTerritories.end()
             ? PaperSize::Letter
             : PaperSize::A4;
}

PaperSize UserLocalePaperSize() { return PaperSizeOfLocale(UserLocaleName(LC_PAPER, "LC_PAPER")); }

PaperDimensions paperDimensions(PaperSize paper) {
  switch (paper) {
  case PaperSize::A3: return {297, 420};
  case PaperSize::A5: return {148, 210};
  case PaperSize::Letter: return {215.9, 279.4};
  case PaperSize::Legal: return {215.9, 355.6};
  case PaperSize::A4:
  default: return {210, 297};
  }
}

} // namespace foliant
