#pragma once
// How wide the words of texts are: the least width a column needs so that a word wrap
// breaks none of them.

#include <array>
#include <functional>
#include <string_view>

namespace foliant {

// Whether a line may break inside a word after `c` when `next` follows: after a solidus, so
// that a path breaks between its folders, but not before a digit ("1/2", "14/12/2026") or
// another solidus ("://"). A wrap and the widths of its words part words alike.
constexpr bool BreaksInsideWordAfter(char32_t c, char32_t next) {
  return c == U'/' && next > U' ' && next != U'/' && (next < U'0' || next > U'9');
}

// The least width at which a word wrap (WrapTextToWidth) keeps each word of `text` whole,
// each piece measured by `widthOf`. Words are parted by blanks and line breaks, and a path's
// words also after each solidus where BreaksInsideWordAfter; a word followed by another
// keeps its line only with the blank or solidus after it, and then with a unit to spare.
int WidestWordWidth(std::string_view text, const std::function<int(std::string_view)>& widthOf);

// WidestWordWidth over many texts (a column of a long list), cheap enough for every row: a
// word is measured only where a bound on its width passes the widest so far. An ASCII
// word's bound is the sum of its characters' own widths with a unit each for rounding and
// kerning; any other word's counts each other byte (a control character, a piece of a
// character beyond ASCII) as twice the widest printable ASCII character.
class WidestWordScan {
public:
  // What a word needs of its line: WidestWordWidth's blank or solidus after it and a unit
  // (our own word wrap), or only itself (readers that wrap on their own, whom a path is not
  // known to break after a solidus: it is one word to them).
  enum class WordEnd : bool { WithBlank, Bare };

  explicit WidestWordScan(std::function<int(std::string_view)> widthOf, WordEnd end = WordEnd::WithBlank);

  void add(std::string_view text);
  [[nodiscard]] int widest() const { return m_widest; }

private:
  [[nodiscard]] long long boundOf(std::string_view piece) const;

  std::function<int(std::string_view)> m_widthOf;
  std::array<int, 128> m_asciiWidths{};
  int m_perOtherByte = 0;
  WordEnd m_end;
  int m_widest = 0;
};

} // namespace foliant
