#pragma once
// BIFF8 unicode strings inside one buffer: a character count (1 or 2 bytes, or given by the
// caller), an option byte (bit 0 16-bit characters, bit 2 phonetic block, bit 3 rich-text
// runs), the optional run count and phonetic size, the characters, runs and phonetic bytes.
//
// Unlike the format's readers of old, these check every length against the bytes present
// and raise "Error reading record" for a string that runs past the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foliant {

inline constexpr std::uint8_t kStrOption16Bit = 0x01;
inline constexpr std::uint8_t kStrOptionPhonetic = 0x04;
inline constexpr std::uint8_t kStrOptionRich = 0x08;

// Byte size of the string at Offset (count field, if read, included).
[[nodiscard]] std::size_t GetExcelStringSize(bool lengthIs16Bit, std::span<const std::uint8_t> data,
                                             std::size_t offset, std::uint16_t givenLength = 0,
                                             bool useGivenLength = false);

// Parses the string at Offset: Size is its byte size, Text its characters (8-bit ones
// widened); runs and phonetic data are skipped.
void ReadExcelString(bool lengthIs16Bit, std::span<const std::uint8_t> data, std::size_t offset,
                     std::size_t& size, std::u16string& text, std::uint16_t givenLength = 0,
                     bool useGivenLength = false);

// True when a character is 256 or above (the text needs 16-bit storage).
[[nodiscard]] bool HasWideChars(std::u16string_view text);
// One byte per character: the low byte.
[[nodiscard]] std::string CompressString(std::u16string_view text);
// One byte per character at Offset; a character of 256 or above is written as "?".
void WriteCompressedString(std::u16string_view text, std::span<std::uint8_t> data, std::size_t offset);
// One character per byte.
[[nodiscard]] std::u16string UncompressString(std::span<const std::uint8_t> bytes);

} // namespace foliant
