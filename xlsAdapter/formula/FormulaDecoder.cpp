/*
 * Turns a stored token array, in reverse Polish order, back into "=..." formula text. Decode walks
 * the tokens from m_pos to m_end and pushes operand texts on a TFormulaStack. Each operator pops
 * its operands and pushes the joined text, and the one text left at the end is the formula. Array
 * constants and memory areas read their data after the tokens through m_extra, which moves forward
 * in token order. ptgExp and ptgTbl fetch the cell's ARRAY or TABLE record from the context and
 * decode it with a nested decoder.
 */
#include "xlsAdapter/formula/FormulaDecoder.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/CellFunctionTable.h"
#include "xlsAdapter/formula/FormulaStacks.h"
#include "xlsAdapter/formula/FormulaTokens.h"

namespace foliant {
namespace {

// Indexed by token id minus ptgAdd, so the order must follow the ids from ptgAdd to ptgRange. The
// " " and "," entries are the intersection and union operators.
constexpr std::string_view kBinaryOperators[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};

// Array constant value types (MS-XLS SerAr).
constexpr std::uint8_t kArrayNumber = 1;
constexpr std::uint8_t kArrayString = 2;
constexpr std::uint8_t kArrayBoolean = 4;
constexpr std::uint8_t kArrayError = 16;

// Table options: a table with two input cells.
constexpr std::uint8_t kTableTwoInputs = 0x08;

// Writes an area as "A:C" when it spans every row, as "1:3" when it spans every column, or else as
// two cell references. Only the low byte of each column word is the column; its high bits carry
// the relative flags.
std::string AreaText(std::uint16_t firstRow, std::uint16_t lastRow, std::uint16_t firstCol, std::uint16_t lastCol) {
  // A relative flag that is set writes no "$"; a clear flag writes "$" before that part.
  const auto absolute = [](std::uint16_t word, std::uint16_t relativeBit) { return (word & relativeBit) ? "" : "$"; };
  // Whole-column case: the first row is 0 and the last is kLastRow, so only column letters are
  // written, each getting its "$" from its own column-relative bit.
  if (firstRow == 0 && lastRow == kLastRow) {
    return absolute(firstCol, kColumnRelative) + ColumnToLetters((firstCol & 0xFF) + 1) + ":" +
           absolute(lastCol, kColumnRelative) + ColumnToLetters((lastCol & 0xFF) + 1);
  }
  // Whole-row case: the columns run from 0 to kLastColumn, so only the 1-based row numbers are
  // written. Their "$" comes from the row-relative bits, which are kept in the column words.
  if ((firstCol & 0xFF) == 0 && (lastCol & 0xFF) == kLastColumn) {
    return absolute(firstCol, kRowRelative) + std::to_string(firstRow + 1) + ":" + absolute(lastCol, kRowRelative) +
           std::to_string(lastRow + 1);
  }
  return CellReferenceText(firstRow, firstCol) + ":" + CellReferenceText(lastRow, lastCol);
}

// Holds one token array: the tokens between m_pos and m_end, and their extra data from m_end on.
class TFormulaDecoder {
public:
  TFormulaDecoder(std::span<const std::uint8_t> data, std::size_t position, std::size_t length,
                  const TFormulaContext* context, bool insideArrayFormula)
      : m_data(data), m_pos(position), m_end(position + length), m_extra(m_end), m_context(context),
        m_insideArrayFormula(insideArrayFormula) {
    // The second test catches a position plus length that wraps around size_t.
    if (m_end > data.size() || m_end < position) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);
    }
  }

  std::string Decode() {
    while (m_pos < m_end) {
      // The size is taken before the token is decoded so that the whole token is skipped, trailing
      // data included, such as the jump table of an attribute token.
      const std::size_t size = TokenSize(m_data.data(), m_pos, m_end);
      DecodeToken(m_data[m_pos]);
      m_pos += size;
    }
    // The formula is the text left on top of the stack; an empty stack raises inside Pop.
    return "=" + m_stack.Pop();
  }

private:
  // Offsets count from the current token's id byte: Word(1) is the first word after the id.
  [[nodiscard]] std::uint16_t Word(std::size_t offset) const { return GetWord(m_data, m_pos + offset); }
  [[nodiscard]] std::uint8_t Byte(std::size_t offset) const { return GetByte(m_data, m_pos + offset); }

  // Only names, 3-D references and array or table formulas reach the context, so a null context
  // fails just for formulas that use one of these.
  const TFormulaContext& Context() const {
    if (m_context == nullptr) {
      RaiseXls(TXlsMessage::ReferencesMustNotBeNil);
    }
    return *m_context;
  }

  // Pushes Text after the white space waiting for it.
  void PushOperand(const std::string& text) { m_stack.Push(m_stack.FmSpaces + text); }

  // Binary operators pop their right operand first because it was pushed last. Any waiting white
  // space goes before the operator. For example, A1, B1 and ptgAdd give "A1+B1".
  void DecodeToken(std::uint8_t token) {
    const std::uint8_t id = BaseTokenId(token);
    if (id >= ptgAdd && id <= ptgRange) {
      std::string right = m_stack.Pop();
      std::string left = m_stack.Pop();
      m_stack.Push(left + m_stack.FmSpaces + std::string(kBinaryOperators[id - ptgAdd]) + right);
      return;
    }
    switch (id) {
      case ptgExp: PushOperand("{" + ArrayFormulaText() + "}"); break;
      case ptgTbl: PushOperand("{=TABLE(" + TableInputsText() + ")}"); break;
      case ptgUplus: PushOperand("+" + m_stack.Pop()); break;
      case ptgUminus: PushOperand("-" + m_stack.Pop()); break;
      case ptgPercent: {
        std::string operand = m_stack.Pop();
        m_stack.Push(operand + m_stack.FmSpaces + "%");
        break;
      }
      // The spaces collected for before "(" and before ")" wrap the inner text, so "( A1 )" is
      // rebuilt as stored.
      case ptgParen: {
        std::string inner = m_stack.Pop();
        m_stack.Push(m_stack.FmPreSpaces + "(" + inner + m_stack.FmPostSpaces + ")");
        break;
      }
      // A missing argument is an empty text, so "IF(A1,,2)" keeps its empty slot between the
      // commas.
      case ptgMissArg: PushOperand({}); break;
      case ptgStr: PushOperand(QuoteFormulaString(StringOperand())); break;
      case ptgAttr: DecodeAttribute(); break;
      case ptgSheet:
      case ptgEndSheet: break;
      case ptgErr: PushOperand(std::string(ErrorCodeToText(Byte(1)))); break;
      case ptgBool: PushOperand(Byte(1) == 1 ? "TRUE" : "FALSE"); break;
      // The integer token holds an unsigned word, so it always prints as 0 to 65535.
      case ptgInt: PushOperand(std::to_string(Word(1))); break;
      case ptgNum: PushOperand(FloatToStrInvariant(GetDouble(m_data, m_pos + 1))); break;
      case ptgArray: PushOperand(ArrayConstantText()); break;
      case ptgFunc: PushFunction(ReadFunc(m_data, m_pos)); break;
      case ptgFuncVar: PushFunction(ReadFuncVar(m_data, m_pos)); break;
      // The stored name index is 1-based. It is passed 0-based, with -1 meaning a name of this
      // workbook.
      case ptgName: PushOperand(Context().GetExternNameText(-1, Word(1) - 1)); break;
      // Word(1) is the EXTERNSHEET entry that gives both the sheet prefix and the book of the
      // name; Word(3) is the 1-based name index.
      case ptgNameX: PushOperand(Context().GetSheetRefText(Word(1)) + Context().GetExternNameText(Word(1), Word(3) - 1)); break;
      case ptgRef:
      case ptgRefN: PushOperand(CellReferenceText(Word(1), Word(3))); break;
      case ptgArea:
      case ptgAreaN: PushOperand(AreaText(Word(1), Word(3), Word(5), Word(7))); break;
      case ptgRefErr:
      case ptgAreaErr:
      case ptgRefErr3d:
      case ptgAreaErr3d: PushOperand("#REF!"); break;
      case ptgRef3d: PushOperand(Context().GetSheetRefText(Word(1)) + CellReferenceText(Word(3), Word(5))); break;
      case ptgArea3d:
        PushOperand(Context().GetSheetRefText(Word(1)) + CellReferenceText(Word(3), Word(7)) + ":" +
                    CellReferenceText(Word(5), Word(9)));
        break;
      // Memory areas only consume their extra data; the sub-expression that follows them pushes
      // the text.
      case ptgMemArea:
      case ptgMemAreaN: SkipMemoryArea(); break;
      default: break;  // the other memory tokens: their sub-expression follows as usual
    }
  }

  // Layout: character count at 1, option byte at 2, then the characters from 3, each one byte, or
  // two bytes when the 16-bit option is set.
  std::string StringOperand() const {
    const std::size_t count = Byte(1);
    const bool wide = (Byte(2) & kStrOption16Bit) != 0;
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      text += wide ? static_cast<char16_t>(Word(3 + 2 * i)) : static_cast<char16_t>(Byte(3 + i));
    }
    return Utf16ToUtf8(text);
  }

  // Choose and sum attributes are checked before spaces. An attribute with other flags, such as
  // the IF jumps, adds nothing to the text.
  void DecodeAttribute() {
    const std::uint8_t options = Byte(1);
    if (options & kAttrChoose) {
      return;  // the jump table is skipped with the token
    }
    if (options & kAttrSum) {
      PushOperand("SUM(" + m_stack.Pop() + ")");
      return;
    }
    if (options & kAttrSpace) {
      const std::uint8_t kind = Byte(2);
      // Even kinds are spaces and odd kinds carriage returns. Kinds 0–1 go before the next
      // operator or operand, 2–3 before "(", and 4–5 before ")"; higher kinds are ignored.
      const std::string spaces(Byte(3), (kind % 2 == 0) ? ' ' : '\r');
      if (kind <= 1) {
        m_stack.FmSpaces = spaces;
      } else if (kind <= 3) {
        m_stack.FmPreSpaces = spaces;
      } else if (kind <= 5) {
        m_stack.FmPostSpaces = spaces;
      }
    }
  }

  // Arguments are popped last first and prepended. With three arguments, "c" is popped, then "b"
  // gives "b,c", then "a" gives "a,b,c".
  void PushFunction(const TFunctionCall& call) {
    std::string arguments;
    for (std::int32_t i = 0; i < call.ArgCount; ++i) {
      arguments = i == 0 ? m_stack.Pop() : m_stack.Pop() + "," + arguments;
    }
    // A user-defined function's name was pushed before its arguments, so it is popped after them.
    const std::string name = call.UserDefined ? m_stack.Pop() : call.Name;
    PushOperand(name + "(" + arguments + ")");
  }

  // ARRAY data: token length at 12, tokens from 14.
  std::string ArrayFormulaText() const {
    // Raises inside a nested decode, so an ARRAY or TABLE record that refers to a formula again
    // cannot recurse.
    if (m_insideArrayFormula) {
      RaiseXls(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{m_data[m_pos]}});
    }
    const TRecordData& array = Context().GetArrayFormulaData(Word(1), Word(3));
    // Word(1) and Word(3) give the row and column of the cell that owns the ARRAY record. Its
    // tokens are decoded on their own, and the result's leading "=" lands inside the braces:
    // "{=...}".
    return TFormulaDecoder(array, 14, GetWord(array, 12), m_context, true).Decode();
  }

  // TABLE data: options at 6, first input cell at 8, second at 12.
  std::string TableInputsText() const {
    if (m_insideArrayFormula) {
      RaiseXls(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{m_data[m_pos]}});
    }
    const TRecordData& table = Context().GetTableFormulaData(Word(1), Word(3));
    // The comma always follows the first input. A one-input table gives, for example, "A1,", so
    // the text is "{=TABLE(A1,)}".
    std::string inputs = CellReferenceText(GetWord(table, 8), GetWord(table, 10)) + ",";
    if (GetByte(table, 6) & kTableTwoInputs) {
      inputs += CellReferenceText(GetWord(table, 12), GetWord(table, 14));
    }
    return inputs;
  }

  // Extra data: columns - 1 (1), rows - 1 (2), then the values row by row.
  std::string ArrayConstantText() {
    // Both sizes are stored minus one: a column byte of 1 and a row word of 0 give a 2-by-1 array.
    const std::size_t columns = std::size_t{GetByte(m_data, m_extra)} + 1;
    const std::size_t rows = std::size_t{GetWord(m_data, m_extra + 1)} + 1;
    m_extra += 3;
    std::string text = "{";
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns; ++c) {
        // Columns are separated by "," and rows by ";". For 2 by 2 values 1, 2, 3, 4 the result is
        // "{1,2;3,4}".
        text += c > 0 ? "," : r > 0 ? ";" : "";
        text += ArrayValueText();
      }
    }
    return text + "}";
  }

  // Each value starts with a type byte. Numbers, booleans and errors take 8 bytes after it, of
  // which booleans and errors read only the first. Strings take their own stored size.
  std::string ArrayValueText() {
    const std::uint8_t type = GetByte(m_data, m_extra);
    const std::size_t at = m_extra + 1;
    switch (type) {
      case kArrayNumber:
        m_extra = at + 8;
        return FloatToStrInvariant(GetDouble(m_data, at));
      case kArrayString: {
        std::size_t size = 0;
        std::u16string text;
        ReadExcelString(true, m_data, at, size, text);
        m_extra = at + size;
        return QuoteFormulaString(Utf16ToUtf8(text));
      }
      case kArrayBoolean:
        m_extra = at + 8;
        return GetByte(m_data, at) == 1 ? "TRUE" : "FALSE";
      case kArrayError:
        m_extra = at + 8;
        return std::string(ErrorCodeToText(GetByte(m_data, at)));
      default:
        RaiseXls(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{type}});
    }
  }

  // A memory area's extra data is a count word followed by 8 bytes per entry. Only the position
  // moves.
  void SkipMemoryArea() {
    const std::size_t count = GetWord(m_data, m_extra);
    m_extra += 2 + 8 * count;
  }

  std::span<const std::uint8_t> m_data;
  std::size_t m_pos;
  std::size_t m_end;
  std::size_t m_extra;  // the running position in the extra data
  const TFormulaContext* m_context;
  // True in the nested decoder of an ARRAY record.
  bool m_insideArrayFormula;
  TFormulaStack m_stack;
};

} // namespace

// The row is written 1-based; widening it to 32 bits first lets the last row word, 65535, print as
// 65536 rather than wrap.
std::string CellReferenceText(std::uint16_t row, std::uint16_t columnWord) {
  std::string text = (columnWord & kColumnRelative) ? "" : "$";
  text += ColumnToLetters((columnWord & 0xFF) + 1);
  text += (columnWord & kRowRelative) ? "" : "$";
  return text + std::to_string(std::uint32_t{row} + 1);
}

std::string DecodeFormulaTokens(std::span<const std::uint8_t> data, std::size_t position, std::size_t length,
                                const TFormulaContext* context) {
  return TFormulaDecoder(data, position, length, context, false).Decode();
}

// The token length is the word just before the tokens, so a position below 2 leaves no room for
// it.
std::string RPNToText(std::span<const std::uint8_t> data, std::size_t position, const TFormulaContext* context) {
  if (position < 2) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  return DecodeFormulaTokens(data, position, GetWord(data, position - 2), context);
}

} // namespace foliant
