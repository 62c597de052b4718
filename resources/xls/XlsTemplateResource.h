#pragma once
// The empty-workbook template compiled into the program: resource "VUZOVIDIVAVUDEDO", a
// 13,824-byte compound file with one empty worksheet "Sheet1". Built by
// tools/xls-template (make_xls_template); the file beside this header is its output.

#include <cstdint>
#include <span>
#include <string_view>

namespace foliant {

inline constexpr std::string_view kXlsTemplateResourceName = "VUZOVIDIVAVUDEDO";

// The template's bytes; they live as long as the program.
[[nodiscard]] std::span<const std::uint8_t> XlsTemplateResource();

} // namespace foliant
