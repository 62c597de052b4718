#pragma once
// Text helpers of the XLS engine: column letters, Unicode upper-casing, pattern matching,
// replacing outside quotes, and a locale-free number parser.

#include <string>
#include <string_view>

namespace foliant {

// 1-based column to letters: 1 "A", 26 "Z", 27 "AA", 256 "IV". Columns below 1 give "".
[[nodiscard]] std::string ColumnToLetters(int column);

// Unicode upper-casing (simple case mapping, independent of the user's locale), used for
// sheet names, function names, boolean texts and compound-file stream names.
[[nodiscard]] std::u16string UpperCaseText(std::u16string_view text);
[[nodiscard]] std::string UpperCaseText(std::string_view utf8);
// Equal after upper-casing both.
[[nodiscard]] bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

// True when Pattern occurs in Text at Position (an empty pattern matches; a pattern running
// past the end does not).
[[nodiscard]] bool MatchesAt(std::string_view pattern, std::string_view text, std::size_t position);
[[nodiscard]] bool MatchesAt(std::u16string_view pattern, std::u16string_view text, std::size_t position);

// Replaces every case-insensitive occurrence of Find by Replace, except inside double quotes.
[[nodiscard]] std::string ReplaceOutsideQuotes(std::string_view text, std::string_view find,
                                               std::string_view replace);

// True when the whole text is a number with "." as decimal point (blanks around allowed;
// infinities and NaN are not numbers here).
[[nodiscard]] bool TryParseFloat(std::string_view text, double& value);

} // namespace foliant
