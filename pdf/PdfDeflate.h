#pragma once
// zlib compression for FlateDecode streams. Failures raise EPdfCompressionError.

#include <string>
#include <string_view>

namespace foliant {

inline constexpr int kPdfDeflateLevel = 7;

// The zlib-format (RFC 1950) compression of `data`.
std::string PdfDeflate(std::string_view data, int level = kPdfDeflateLevel);

} // namespace foliant
