#pragma once
// Whether a PDF may be handed to the PDF library within a read budget. The library cannot
// be stopped once it runs: a file without its cross-reference table is rebuilt by reading
// all of it (half a minute for a gigabyte), and a million nested arrays or dictionaries in
// an object it parses cost seconds and a hundred megabytes. Both show in a cheap look at
// the copy of the file the library is given.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/props/TFileCopy.h"

namespace foliant::pdfcost {

// Nesting of arrays and dictionaries real documents never exceed.
constexpr std::size_t kMaxNesting = 64;
// Damaged files up to this size are rebuilt quickly enough.
constexpr std::uint64_t kRepairableBytes = 4u << 20;

// The deepest nesting of arrays and dictionaries in `bytes`, outside strings, comments
// and stream data; bytes cut anywhere are fine.
[[nodiscard]] std::size_t deepestNesting(std::string_view bytes);
// Whether the file's last "startxref" points at a cross-reference table or stream.
[[nodiscard]] bool hasCrossReference(std::string_view file);
// Both checks over a copy of the file: false when the library would cost more than a normal
// file. Every byte copied is looked at, so nesting in the middle of a file counts too.
[[nodiscard]] bool cheapToOpen(const TFileCopy& copy);

} // namespace foliant::pdfcost
