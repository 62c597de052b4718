#pragma once
// Character classes of formula texts (private to the encoder).

namespace foliant::formula_chars {

inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters that may start an identifier: ASCII and Latin-1 letters; characters from 256 on
// count as letters inside identifiers (a formula may not start an operand with one).
inline bool IsLetter(int c) {
  return IsAsciiLetter(c) || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

inline bool IsNameChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '\\' || c == '.'; }
// Identifiers also take ":" (a sheet range before "!").
inline bool IsIdentifierChar(int c) { return IsNameChar(c) || c == ':'; }

} // namespace foliant::formula_chars
