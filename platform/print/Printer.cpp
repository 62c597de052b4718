#include "platform/print/Printer.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "platform/base/UserLocale.h"

namespace foliant {
namespace {

// One of LC_PAPER's integers, which nl_langinfo hands back in the place of its pointer.
unsigned paperValue(nl_item item, locale_t locale) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(item, locale)));
}

// The paper of these sides (millimetres, as LC_PAPER gives them whole): the size named so,
// else A4.
PaperSize paperOfSides(unsigned widthMm, unsigned heightMm) {
  for (const PaperSize paper : {PaperSize::A4, PaperSize::Letter, PaperSize::Legal, PaperSize::A3, PaperSize::A5}) {
    const PaperDimensions sides = paperDimensions(paper);
    if (std::abs(sides.widthMm - widthMm) < 1 && std::abs(sides.heightMm - heightMm) < 1)
      return paper;
  }
  return PaperSize::A4;
}

} // namespace

PaperSize PaperSizeOfLocale(std::string_view localeName) {
  // The locale's own LC_PAPER data. One that is not installed is read as the C library reads
  // it: with the C locale's.
  const std::string name(localeName);
  locale_t locale = ::newlocale(LC_PAPER_MASK, name.empty() ? "C" : name.c_str(), locale_t{});
  if (locale == locale_t{})
    locale = ::newlocale(LC_PAPER_MASK, "C", locale_t{});
  if (locale == locale_t{})
    return PaperSize::A4;
  const PaperSize paper = paperOfSides(paperValue(_NL_PAPER_WIDTH, locale), paperValue(_NL_PAPER_HEIGHT, locale));
  ::freelocale(locale);
  return paper;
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
