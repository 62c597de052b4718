#pragma once
// Reading a record's logical data across its CONTINUE records.

#include <cstddef>
#include <cstdint>
#include <string>

namespace foliant {

class TBaseRecord;

// Copies Count bytes starting at Position of Record's data into Dest (skips them when Dest
// is null), moving into the CONTINUE chain as needed; afterwards Record and Position denote
// the byte after them. Raises "Error reading record" past the end of the chain.
void ReadRecordData(const TBaseRecord*& record, std::size_t& position, std::size_t count, std::uint8_t* dest);

// Reads CharCount characters of a BIFF8 string whose option byte was already read. When the
// characters go on in a CONTINUE record, its first byte is a fresh option byte telling
// whether the rest is 8- or 16-bit. OptionByte gets bit 0 set when any part was 16-bit.
[[nodiscard]] std::u16string ReadRecordString(const TBaseRecord*& record, std::size_t& position,
                                              std::size_t charCount, std::uint8_t& optionByte);

} // namespace foliant
