#include "platform/print/Printer.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>

namespace foliant {
namespace {

// Territories whose locales print on Letter.
constexpr std::array<std::string_view, 14> kLetterTerritories{"US", "CA", "PR", "MX", "CL", "CO", "CR",
                                                               "GT", "NI", "PA", "PH", "SV", "VE", "DO"};

bool namesALocale(const char* name) {
  return name != nullptr && *name != '\0' && std::string_view(name) != "C" && std::string_view(name) != "POSIX" &&
         !std::string_view(name).starts_with("C.");
}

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

PaperSize UserLocalePaperSize() {
  if (const char* current = std::setlocale(LC_PAPER, nullptr); namesALocale(current))
    return PaperSizeOfLocale(current);
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
      return PaperSizeOfLocale(value);
  return PaperSize::A4;
}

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
