#pragma once
// UTF-8 <-> UTF-16 conversion for the BIFF8 layer (the engine's texts are UTF-8; BIFF8
// stores Latin-1 or UTF-16 code units). Invalid input becomes U+FFFD, never an error, as
// everywhere else in the program (platform/base/Utf16.h: one per maximal subpart).

#include <cstddef>
#include <string>
#include <string_view>

namespace foliant {

[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

// The longest prefix length of at most `maxUnits` code units that does not end between the
// two halves of a surrogate pair.
[[nodiscard]] std::size_t ClampUtf16Length(std::u16string_view text, std::size_t maxUnits);

// Most characters a BIFF8 cell text can hold (the character count is 16 bits, and readers
// take it as signed).
inline constexpr std::size_t kMaxCellTextUnits = 32767;

} // namespace foliant
