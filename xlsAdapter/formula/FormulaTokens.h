#pragma once
// The BIFF8 formula token vocabulary (MS-XLS, "Formulas": Ptg tokens): token ids, token
// classes, error codes, and the number text that formulas use whatever the locale.
//
// A formula is stored as a 2-byte token length (cce), the tokens in reverse Polish order,
// then the extra data of tokens that need it (array constants, memory areas). Operand and
// function tokens carry a class in bits 5-6: 0x20 reference, 0x40 value, 0x60 array. Ids
// below are given in their reference-class form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foliant {

inline constexpr std::uint8_t ptgExp = 0x01;
inline constexpr std::uint8_t ptgTbl = 0x02;
inline constexpr std::uint8_t ptgAdd = 0x03;
inline constexpr std::uint8_t ptgSub = 0x04;
inline constexpr std::uint8_t ptgMul = 0x05;
inline constexpr std::uint8_t ptgDiv = 0x06;
inline constexpr std::uint8_t ptgPower = 0x07;
inline constexpr std::uint8_t ptgConcat = 0x08;
inline constexpr std::uint8_t ptgLT = 0x09;
inline constexpr std::uint8_t ptgLE = 0x0A;
inline constexpr std::uint8_t ptgEQ = 0x0B;
inline constexpr std::uint8_t ptgGE = 0x0C;
inline constexpr std::uint8_t ptgGT = 0x0D;
inline constexpr std::uint8_t ptgNE = 0x0E;
inline constexpr std::uint8_t ptgIsect = 0x0F;
inline constexpr std::uint8_t ptgUnion = 0x10;
inline constexpr std::uint8_t ptgRange = 0x11;
inline constexpr std::uint8_t ptgUplus = 0x12;
inline constexpr std::uint8_t ptgUminus = 0x13;
inline constexpr std::uint8_t ptgPercent = 0x14;
inline constexpr std::uint8_t ptgParen = 0x15;
inline constexpr std::uint8_t ptgMissArg = 0x16;
inline constexpr std::uint8_t ptgStr = 0x17;
inline constexpr std::uint8_t ptgAttr = 0x19;
inline constexpr std::uint8_t ptgSheet = 0x1A;     // sheet tokens of older formats
inline constexpr std::uint8_t ptgEndSheet = 0x1B;
inline constexpr std::uint8_t ptgErr = 0x1C;
inline constexpr std::uint8_t ptgBool = 0x1D;
inline constexpr std::uint8_t ptgInt = 0x1E;
inline constexpr std::uint8_t ptgNum = 0x1F;
inline constexpr std::uint8_t ptgArray = 0x20;
inline constexpr std::uint8_t ptgFunc = 0x21;
inline constexpr std::uint8_t ptgFuncVar = 0x22;
inline constexpr std::uint8_t ptgName = 0x23;
inline constexpr std::uint8_t ptgRef = 0x24;
inline constexpr std::uint8_t ptgArea = 0x25;
inline constexpr std::uint8_t ptgMemArea = 0x26;
inline constexpr std::uint8_t ptgMemErr = 0x27;
inline constexpr std::uint8_t ptgMemNoMem = 0x28;
inline constexpr std::uint8_t ptgMemFunc = 0x29;
inline constexpr std::uint8_t ptgRefErr = 0x2A;
inline constexpr std::uint8_t ptgAreaErr = 0x2B;
inline constexpr std::uint8_t ptgRefN = 0x2C;
inline constexpr std::uint8_t ptgAreaN = 0x2D;
inline constexpr std::uint8_t ptgMemAreaN = 0x2E;
inline constexpr std::uint8_t ptgMemNoMemN = 0x2F;
inline constexpr std::uint8_t ptgNameX = 0x39;
inline constexpr std::uint8_t ptgRef3d = 0x3A;
inline constexpr std::uint8_t ptgArea3d = 0x3B;
inline constexpr std::uint8_t ptgRefErr3d = 0x3C;
inline constexpr std::uint8_t ptgAreaErr3d = 0x3D;

// Options of ptgAttr.
inline constexpr std::uint8_t kAttrVolatile = 0x01;
inline constexpr std::uint8_t kAttrIf = 0x02;
inline constexpr std::uint8_t kAttrChoose = 0x04;
inline constexpr std::uint8_t kAttrGoto = 0x08;
inline constexpr std::uint8_t kAttrSum = 0x10;
inline constexpr std::uint8_t kAttrSpace = 0x40;
// Kinds of white space of an attribute space token (even: spaces, odd: carriage returns).
inline constexpr std::uint8_t kSpaceBeforeToken = 0;
inline constexpr std::uint8_t kSpaceBeforeOpenParen = 2;
inline constexpr std::uint8_t kSpaceBeforeCloseParen = 4;

// Row and column words: the column in bits 0-7; bit 14 set: relative column; bit 15 set:
// relative row.
inline constexpr std::uint16_t kColumnRelative = 0x4000;
inline constexpr std::uint16_t kRowRelative = 0x8000;
inline constexpr std::uint16_t kLastRow = 65535;
inline constexpr std::uint8_t kLastColumn = 255;

// Class of a token or of what a function returns.
enum class TFormulaClass : std::uint8_t { Value = 0, Reference = 1, Array = 2 };

// The class-independent id: bit 5 set when bit 6 is, then bits 0-5 (0x44 and 0x64 give
// 0x24). Bytes with bit 7 set are no BIFF8 token and give 0x00 (unsupported).
[[nodiscard]] constexpr std::uint8_t BaseTokenId(std::uint8_t token) {
  if (token & 0x80) {
    return 0;
  }
  return static_cast<std::uint8_t>(((token & 0x40) ? (token | 0x20) : token) & 0x3F);
}
// The token byte of a reference-class id (0x2X, 0x3X) in a class.
[[nodiscard]] std::uint8_t GetRealPtg(std::uint8_t referenceId, TFormulaClass cls);
// The class a token delivers: reference for class bits 0x20 and for the intersection, union
// and range operators, array for 0x60, value otherwise.
[[nodiscard]] TFormulaClass TokenClass(std::uint8_t token);
// A token with class bits gets them replaced; others are returned unchanged.
[[nodiscard]] std::uint8_t SetTokenClass(std::uint8_t token, TFormulaClass cls);

// Operand bytes after the token byte for a token of fixed size (by class-independent id),
// or nothing for ptgStr and ptgAttr (sized by their contents) and unknown ids.
[[nodiscard]] std::optional<std::size_t> FixedOperandSize(std::uint8_t baseId);
// Byte size of a token at Position (token byte included), read from Data; raises "Error
// reading record" when it runs past End and "Error reading formula, Token Id: 0x%2x is not
// supported" for an unknown token.
[[nodiscard]] std::size_t TokenSize(const std::uint8_t* data, std::size_t position, std::size_t end);

// Error codes of cells and formulas: "#NULL!" 0x00, "#DIV/0!" 0x07, "#VALUE!" 0x0F, "#REF!"
// 0x17, "#NAME?" 0x1D, "#NUM!" 0x24, "#N/A" 0x2A.
inline constexpr std::string_view kUnknownErrorText = "#VEZOZUV_UNKNOWN";
[[nodiscard]] std::string_view ErrorCodeToText(std::uint8_t code);
// Exact comparison; false for any other text.
[[nodiscard]] bool ErrorTextToCode(std::string_view text, std::uint8_t& code);
// Length of the longest error text (7).
[[nodiscard]] std::size_t MaxErrorTextLength();

// A number as formulas write it: up to 15 significant digits, "." as decimal separator.
[[nodiscard]] std::string FloatToStrInvariant(double value);
// The inverse; raises "'%s' is not a valid floating point value" for anything else.
[[nodiscard]] double StrToFloatInvariant(std::string_view text);

// A text as a formula string constant: in double quotes, inner double quotes doubled
// (a path a"b becomes "a""b"). Use it to build formula texts such as HYPERLINK calls.
[[nodiscard]] std::string QuoteFormulaString(std::string_view text);
// Most characters (UTF-16 units) a string constant may hold: ptgStr keeps its length in one
// byte. Longer texts cannot be written as formulas ("Invalid String record").
inline constexpr std::size_t kMaxFormulaStringLength = 255;

} // namespace foliant
