#pragma once
// Tokens to formula text: the stored token array of a formula read back as "=..." text.

#include "xlsAdapter/formula/FormulaContext.h"

#include <cstdint>
#include <span>
#include <string>

namespace foliant {

// Decodes the tokens that start at Position of Data; the 2-byte token length stands in the
// two bytes before them and the tokens' extra data (array constants, memory areas) follows
// them. Context answers sheet and name texts and array and table formulas; without one,
// tokens that need it raise "References must not be nil".
//
// Every length and index is checked: a token or its data running past the buffer raises
// "Error reading record", an unknown token "Error reading formula, Token Id: 0x%2x is not
// supported", an operator without its operands "String Stack is empty".
[[nodiscard]] std::string RPNToText(std::span<const std::uint8_t> data, std::size_t position,
                                    const TFormulaContext* context);

// The same for tokens whose length is kept elsewhere (NAME records): Length bytes of
// tokens at Position, extra data after them.
[[nodiscard]] std::string DecodeFormulaTokens(std::span<const std::uint8_t> data, std::size_t position,
                                              std::size_t length, const TFormulaContext* context);

// "A1", "$A$1" of a row and a column word (bit 14 relative column, bit 15 relative row).
[[nodiscard]] std::string CellReferenceText(std::uint16_t row, std::uint16_t columnWord);

} // namespace foliant
