/*
 * Wraps an ICU collator that turns UTF-8 into binary sort keys for a locale, with digit runs
 * compared by value. key converts the text to UTF-16 in one reused buffer and writes the key into
 * another. A returned view therefore lasts only until the next key call on the same object, and
 * one object serves one thread at a time.
 */
#include "platform/base/TCollation.h"

#include <clocale>
#include <stdexcept>

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include "platform/base/UserLocale.h"

namespace foliant {
namespace {

// "de_DE.UTF-8@euro" names the collation of "de_DE".
std::string icuLocaleOf(std::string_view localeName) {
  // With no '.' or '@' the find gives npos, and the whole name is kept.
  return std::string(localeName.substr(0, localeName.find_first_of(".@")));
}

} // namespace

void TCollation::CollatorClose::operator()(UCollator* collator) const { ucol_close(collator); }

TCollation::TCollation(std::string_view localeName) {
  UErrorCode status = U_ZERO_ERROR;
  m_collator.reset(ucol_open(icuLocaleOf(localeName).c_str(), &status));
  // Only failure falls back; ICU warnings such as a parent-locale fallback are not failures.
  if (U_FAILURE(status)) {
    // A locale ICU cannot open orders as no language in particular.
    status = U_ZERO_ERROR;
    m_collator.reset(ucol_open("", &status));
  }
  if (U_FAILURE(status))
    throw std::runtime_error(std::string("No collation: ") + u_errorName(status));
  // With numeric collation "file2" sorts before "file10".
  ucol_setAttribute(m_collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

TCollation::TCollation(const TCollation& other) {
  UErrorCode status = U_ZERO_ERROR;
  m_collator.reset(ucol_clone(other.m_collator.get(), &status));
  if (U_FAILURE(status))
    throw std::runtime_error(std::string("No collation: ") + u_errorName(status));
}

TCollation::~TCollation() = default;

TCollation TCollation::forUser() { return TCollation(UserLocaleName(LC_COLLATE, "LC_COLLATE")); }

std::string_view TCollation::key(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // UTF-16 needs at most one unit per byte.
  if (m_text.size() < utf8.size())
    m_text.resize(utf8.size());
  // Ill-formed bytes become U+FFFD; if conversion fails, the key is that of empty text.
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(m_text.data()), static_cast<int32_t>(m_text.size()), &length,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    length = 0;
  const auto* text = reinterpret_cast<const UChar*>(m_text.data());
  if (m_key.size() < 64)
    m_key.resize(64);
  auto* bytes = reinterpret_cast<uint8_t*>(m_key.data());
  int32_t size = ucol_getSortKey(m_collator.get(), text, length, bytes, static_cast<int32_t>(m_key.size()));
  // ucol_getSortKey reports the full size, closing zero included, even when the buffer is short. A
  // result of 100 against 64 bytes grows the buffer to 200 and calls again.
  if (static_cast<std::size_t>(size) > m_key.size()) {
    m_key.resize(static_cast<std::size_t>(size) * 2);
    bytes = reinterpret_cast<uint8_t*>(m_key.data());
    size = ucol_getSortKey(m_collator.get(), text, length, bytes, static_cast<int32_t>(m_key.size()));
  }
  // Without the closing zero.
  return std::string_view(m_key.data(), size > 0 ? static_cast<std::size_t>(size) - 1 : 0);
}

} // namespace foliant
