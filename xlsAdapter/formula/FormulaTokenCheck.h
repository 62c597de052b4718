#pragma once
// The check a formula read from a file passes before anything else meets it: every token is
// one of BIFF8's (a known id with valid class bits, its operands inside the formula) and
// every function call names a function of the table with an argument count in its range.
// The evaluator, the formula text and the row and column changes then only meet
// well-formed tokens.

#include <cstddef>
#include <cstdint>
#include <span>

namespace foliant {

// The tokens of Data from Start up to End. Raises "Error reading record" for tokens running
// past End, "Error reading formula, Token Id: 0x%2x is not supported" for an unknown token or
// a function called with an argument count outside its range, and "The index "%d" of the
// property "Function name" ..." for a function id beyond the table.
void CheckFormulaTokens(std::span<const std::uint8_t> data, std::size_t start, std::size_t end);

} // namespace foliant
