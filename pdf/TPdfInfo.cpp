/*
 * Reads and writes the information dictionary's entries. Text entries are stored as TPdfTextString
 * from UTF-8, and dates as PDF date literals in TPdfText.
 */
#include "pdf/TPdfInfo.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfText.h"

namespace foliant {

void TPdfInfo::setText(std::string_view key, std::string_view utf8) {
  Data()->AddItem(key, std::make_unique<TPdfTextString>(std::string(utf8)));
}

std::string TPdfInfo::text(std::string_view key) const {
  // A missing entry, or one of another type, gives an empty string.
  if (const auto* s = Data()->ValueAs<TPdfTextString>(key)) return s->Value();
  return {};
}

std::string TPdfInfo::Producer() const {
  if (const auto* s = Data()->ValueAs<TPdfText>("Producer")) return s->Value();
  return {};
}

void TPdfInfo::setDate(std::string_view key, const TPdfDateTime& d) {
  Data()->AddItem(key, std::make_unique<TPdfText>(DateTimeToPdfDate(d)));
}

TPdfDateTime TPdfInfo::date(std::string_view key) const {
  const auto* s = Data()->ValueAs<TPdfText>(key);
  if (s == nullptr) return {};
  // A date string that cannot be parsed gives the zero date; exceptions of other types still
  // propagate.
  try {
    return PdfDateToDateTime(s->Value());
  } catch (const EPdfInvalidValue&) {
    return {};
  }
}

} // namespace foliant
