#pragma once
// The serializer: numbers, strings, names and raw bytes in PDF syntax.
//
// A writer either keeps its bytes in memory (the content of a stream object) or passes
// them on to a TPdfOutput (the file), buffering a block at a time. Numbers are formatted
// without the user's locale. Strings of a numbered object are encrypted with that
// object's key when the file is encrypted.

#include "platform/base/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

class TPdfEncryption;
class TPdfOutput;
struct TPdfDateTime;

class TPdfWrite {
public:
  // In memory: everything written stays in Data().
  TPdfWrite();
  // To `out`; positions count from out.Position() at construction.
  explicit TPdfWrite(TPdfOutput& out);
  TPdfWrite(const TPdfWrite&) = delete;
  TPdfWrite& operator=(const TPdfWrite&) = delete;

  // Base position + bytes passed on + bytes buffered.
  [[nodiscard]] std::uint64_t Position() const { return m_base + m_flushed + m_buffer.size(); }
  void Flush();

  // In-memory writers: the bytes written so far, and taking them (the writer is then empty).
  [[nodiscard]] const std::string& Data() const { return m_buffer; }
  std::string TakeData();

  TPdfWrite& Add(char c);
  TPdfWrite& Add(std::string_view bytes);
  // Decimal integer, no separator.
  TPdfWrite& AddInt(std::int64_t v);
  TPdfWrite& AddIntSpaced(std::int64_t v);
  // Two decimals, trailing zeros trimmed (1.5, 2, 12.25). A NaN or infinity raises EPdfInvalidValue.
  TPdfWrite& AddReal(double v);
  // As AddReal, followed by a space; below 0.01 in magnitude writes "0 ".
  TPdfWrite& AddRealSpaced(double v);
  // Exactly `decimals` decimals, then a space (transformation matrices).
  TPdfWrite& AddRealFixed(double v, int decimals);
  // `v` as exactly `digits` digits with leading zeros, then a space (cross-reference lines).
  // A negative value or one that needs more digits raises EPdfInvalidValue: an offset that
  // cannot be written must fail the save, never be written as another number.
  TPdfWrite& AddPadded(std::int64_t v, int digits);
  // Literal-string escaping of every byte; no parentheses, no encryption.
  TPdfWrite& AddEscaped(std::string_view bytes);
  // Literal-string body: encrypted with the current object's key first when encrypting.
  TPdfWrite& AddEscapedText(std::string_view bytes);
  // "<" hex digits ">" of the bytes, encrypted first when encrypting.
  TPdfWrite& AddHexString(std::string_view bytes);
  // A name without its slash: delimiters, blanks, "#" and bytes outside 33..126 as #XX.
  TPdfWrite& AddName(std::string_view name);
  TPdfWrite& AddHex4(std::uint16_t w);
  // Red, green and blue of a colour as three reals 0..1, each followed by a space.
  TPdfWrite& AddColor(TColor c);
  // The low `n` bytes of `v`, most significant first.
  TPdfWrite& AddBigEndian(std::uint64_t v, int n);
  TPdfWrite& AddIsoDateTime(const TPdfDateTime& d);

  // Encryption of the strings and streams of the numbered object being written.
  void SetEncryption(const TPdfEncryption* encryption) { m_encryption = encryption; }
  [[nodiscard]] const TPdfEncryption* Encryption() const { return m_encryption; }
  void SetCurrentObject(std::int32_t number, std::int32_t generation) {
    m_objectNumber = number;
    m_generation = generation;
  }
  // True when strings written now are encrypted: an encryption engine and a numbered object.
  [[nodiscard]] bool Encrypting() const { return m_encryption != nullptr && m_objectNumber > 0; }
  // Encrypts `bytes` in place with the current object's key (nothing when not encrypting).
  void EncryptInPlace(std::string& bytes) const;

private:
  void flushWhenFull();

  TPdfOutput* m_out = nullptr;
  std::string m_buffer;
  std::uint64_t m_base = 0;
  std::uint64_t m_flushed = 0;
  const TPdfEncryption* m_encryption = nullptr;
  std::int32_t m_objectNumber = 0;
  std::int32_t m_generation = 0;
};

} // namespace foliant
