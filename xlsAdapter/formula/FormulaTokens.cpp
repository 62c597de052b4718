/*
 * Class-bit handling, token sizing, error-code texts, invariant number text and string quoting for
 * BIFF8 formula tokens. Replacing the 0x60 class bits moves a token between its reference, value
 * and array forms. TokenSize adds contents-sized ptgStr and ptgAttr to the fixed operand sizes and
 * raises before reading past End. Error codes map to text through the cell error table, with one
 * placeholder text for unknown codes.
 */
#include "xlsAdapter/formula/FormulaTokens.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/records/CellRecords.h"

namespace foliant {
namespace {

constexpr std::uint8_t kClassBits = 0x60;
constexpr std::uint8_t kReferenceBits = 0x20;
constexpr std::uint8_t kValueBits = 0x40;
constexpr std::uint8_t kArrayBits = 0x60;

std::uint8_t ClassBits(TFormulaClass cls) {
  switch (cls) {
    case TFormulaClass::Reference: return kReferenceBits;
    case TFormulaClass::Value: return kValueBits;
    case TFormulaClass::Array: return kArrayBits;
  }
  // Reached only for a value outside the three enumerators, which falls back to reference bits.
  return kReferenceBits;
}

} // namespace

std::uint8_t GetRealPtg(std::uint8_t referenceId, TFormulaClass cls) {
  // For example, ptgRef 0x24 in value class gives (0x24 & ~0x60) = 0x04, then 0x04 | 0x40 = 0x44.
  return static_cast<std::uint8_t>((referenceId & ~kClassBits) | ClassBits(cls));
}

TFormulaClass TokenClass(std::uint8_t token) {
  switch (token & kClassBits) {
    case kReferenceBits: return TFormulaClass::Reference;
    case kArrayBits: return TFormulaClass::Array;
    default: break;
  }
  // Operator tokens carry no class bits, so the three reference operators are recognised by their
  // id.
  if (token == ptgIsect || token == ptgUnion || token == ptgRange) {
    return TFormulaClass::Reference;
  }
  return TFormulaClass::Value;
}

std::uint8_t SetTokenClass(std::uint8_t token, TFormulaClass cls) {
  // Tokens without class bits, such as operators and constants, are returned unchanged, because
  // adding bits would turn them into a different id.
  if ((token & kClassBits) == 0) {
    return token;
  }
  return static_cast<std::uint8_t>((token & ~kClassBits) | ClassBits(cls));
}

std::optional<std::size_t> FixedOperandSize(std::uint8_t baseId) {
  if (baseId >= ptgAdd && baseId <= ptgMissArg) {
    return 0;
  }
  switch (baseId) {
    case ptgExp:
    case ptgTbl: return 4;
    case ptgSheet:
    case ptgEndSheet: return 0;
    case ptgErr:
    case ptgBool: return 1;
    case ptgInt: return 2;
    case ptgNum: return 8;
    case ptgArray: return 7;
    case ptgFunc: return 2;
    case ptgFuncVar: return 3;
    case ptgName:
    case ptgRef:
    case ptgRefErr:
    case ptgRefN: return 4;
    case ptgArea:
    case ptgAreaErr:
    case ptgAreaN: return 8;
    case ptgMemArea:
    case ptgMemErr:
    case ptgMemNoMem:
    case ptgMemAreaN:
    case ptgMemNoMemN: return 6;
    case ptgMemFunc: return 2;
    case ptgNameX:
    case ptgRef3d:
    case ptgRefErr3d: return 6;
    case ptgArea3d:
    case ptgAreaErr3d: return 10;
    default: return std::nullopt;
  }
}

std::size_t TokenSize(const std::uint8_t* data, std::size_t position, std::size_t end) {
  const auto require = [&](std::size_t size) {
    // Testing position >= end first keeps end - position from wrapping around.
    if (position >= end || end - position < size) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);
    }
    return size;
  };
  require(1);
  const std::uint8_t token = data[position];
  const std::uint8_t id = BaseTokenId(token);
  if (id == ptgStr) {
    require(3);
    // Bit 0 of the option byte marks two-byte characters: a 5-character string takes 3 + 5*2 = 13
    // bytes, or 3 + 5 = 8 bytes when compressed.
    const std::size_t width = (data[position + 2] & 0x01) ? 2 : 1;
    return require(3 + std::size_t{data[position + 1]} * width);
  }
  if (id == ptgAttr) {
    require(4);
    const std::size_t choices = data[position + 2] | (std::size_t{data[position + 3]} << 8);
    // A choose attribute carries a jump table of choices + 1 words, so with 3 choices it takes 4 +
    // 4*2 = 12 bytes.
    return require(4 + ((data[position + 1] & kAttrChoose) ? (choices + 1) * 2 : 0));
  }
  const std::optional<std::size_t> operands = FixedOperandSize(id);
  if (!operands) {
    RaiseXls(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{token}});
  }
  return require(1 + *operands);
}

std::string_view ErrorCodeToText(std::uint8_t code) {
  const std::string_view text = CellErrorText(code);
  // A code is accepted only when its text maps back to the same code; any other code gives the
  // placeholder text.
  return CellErrorCode(text) == code ? text : kUnknownErrorText;
}

bool ErrorTextToCode(std::string_view text, std::uint8_t& code) {
  const int found = CellErrorCode(text);
  // A negative result means the text is no error text, and Code is then left unchanged.
  if (found < 0) {
    return false;
  }
  code = static_cast<std::uint8_t>(found);
  return true;
}

std::size_t MaxErrorTextLength() {
  // Computed once over all 256 codes, skipping those that give the placeholder text.
  static const std::size_t longest = [] {
    std::size_t length = 0;
    for (int code = 0; code < 256; ++code) {
      const std::string_view text = ErrorCodeToText(static_cast<std::uint8_t>(code));
      if (text != kUnknownErrorText) {
        length = std::max(length, text.size());
      }
    }
    return length;
  }();
  return longest;
}

std::string FloatToStrInvariant(double value) { return FloatToText(value, TXlsFormatSettings::CLocale()); }

double StrToFloatInvariant(std::string_view text) {
  double value = 0;
  if (!TryParseFloat(text, value)) {
    RaiseXls(TXlsMessage::InvalidFloatText, {std::string(text)});
  }
  return value;
}

std::string QuoteFormulaString(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  quoted += '"';
  return quoted;
}

} // namespace foliant
