/*
 * Keeps a workbook's sheet names unique ignoring case. m_names maps each upper-cased full name to
 * the base it came from, and m_lastCounter keeps the highest number given out for each upper-cased
 * base. Add, Rename and MakeUniqueName all record names through Insert, which also raises the
 * base's counter. Delete and Rename drop names but never lower a counter, so numbers are not
 * reused until Clear. MakeValidSheetName is static: it only shortens and replaces characters and
 * never looks at the list.
 */
#include "xlsAdapter/globals/SheetNameList.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"

namespace foliant {
namespace {

[[noreturn]] void RaiseInvalidSheet(std::u16string_view name) {
  RaiseXls(TXlsMessage::InvalidSheet, {Utf16ToUtf8(name)});
}

[[noreturn]] void RaiseExists(std::u16string_view name) {
  RaiseXls(TXlsMessage::SheetNameExists, {Utf16ToUtf8(name)});
}

// Appends the decimal counter with no separator, cutting the name first so the whole fits
// kMaxSheetNameLength; a 31-character name with counter 12 keeps 29 characters plus "12".
std::u16string WithCounter(std::u16string_view name, std::uint32_t counter) {
  const std::u16string digits = Utf8ToUtf16(std::to_string(counter));
  const std::size_t keep = ClampUtf16Length(name, kMaxSheetNameLength - digits.size());
  return std::u16string(name.substr(0, keep)) + digits;
}

} // namespace

std::u16string TSheetNameList::MakeValidSheetName(std::u16string_view name) {
  if (name.empty()) {
    RaiseInvalidSheet(name);
  }
  std::u16string valid(name.substr(0, ClampUtf16Length(name, kMaxSheetNameLength)));
  for (char16_t& c : valid) {
    switch (c) {
      case u'/': case u'\\': case u'?': case u'[': case u']': case u'*': c = u'_'; break;
      case u':': c = u'.'; break;
      default: break;
    }
  }
  return valid;
}

void TSheetNameList::Insert(std::u16string_view name, std::u16string upperBase, std::uint32_t counter) {
  // operator[] creates the base's counter at 0 on first use, so a name added with counter 0 is
  // still found by MakeUniqueName's lookup.
  auto& last = m_lastCounter[upperBase];
  last = std::max(last, counter);
  m_names.emplace(UpperCaseText(name), Entry{std::move(upperBase), counter});
}

bool TSheetNameList::Contains(std::u16string_view name) const { return m_names.contains(UpperCaseText(name)); }

void TSheetNameList::Add(std::u16string_view name) {
  if (name.empty()) {
    RaiseInvalidSheet(name);
  }
  if (Contains(name)) {
    RaiseExists(name);
  }
  Insert(name, UpperCaseText(name), 0);
}

std::u16string TSheetNameList::MakeUniqueName(std::u16string_view name) {
  if (name.empty()) {
    RaiseInvalidSheet(name);
  }
  std::u16string upperBase = UpperCaseText(name);
  if (!Contains(name)) {
    Insert(name, std::move(upperBase), 0);
    return std::u16string(name);
  }
  // Starts after the highest number used for this base: "Data" added by Add has counter 0, so the
  // first try is "Data1", and if that is taken the loop tries "Data2" and stores 2. A name that
  // exists only as a numbered result has no counter of its own, so "Data1" made from "Data" yields
  // "Data11".
  const auto last = m_lastCounter.find(upperBase);
  std::uint32_t counter = last == m_lastCounter.end() ? 1 : last->second + 1;
  std::u16string candidate = WithCounter(name, counter);
  while (Contains(candidate)) {
    candidate = WithCounter(name, ++counter);
  }
  Insert(candidate, std::move(upperBase), counter);
  return candidate;
}

void TSheetNameList::Rename(std::u16string_view oldName, std::u16string_view newName) {
  if (oldName == newName) {
    return;
  }
  if (newName.empty()) {
    RaiseInvalidSheet(newName);
  }
  if (!Contains(oldName)) {
    RaiseInvalidSheet(oldName);
  }
  if (!SameTextIgnoringCase(oldName, newName) && Contains(newName)) {
    RaiseExists(newName);
  }
  // Delete comes first because a change of case keeps the same upper-cased key, and emplace would
  // not replace an existing key.
  Delete(oldName);
  Insert(newName, UpperCaseText(newName), 0);
}

void TSheetNameList::Delete(std::u16string_view name) {
  if (m_names.erase(UpperCaseText(name)) == 0) {
    RaiseInvalidSheet(name);
  }
}

void TSheetNameList::Clear() {
  m_names.clear();
  m_lastCounter.clear();
}

} // namespace foliant
