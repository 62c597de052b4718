// The token vocabulary and function table, and tokens to text: hand-made token arrays
// (attribute spaces and sums, parentheses, areas, array constants, memory tokens, array and
// table formulas) and damaged ones that must fail cleanly.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "xlsAdapter/formula/CellFunctionTable.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::ByteList;
using xlstest::MessageOf;

// Each slot's Index must equal its position, so a function id indexes the table directly. Slots
// whose names start with "NotAFunction" are placeholders and are left out of the 247 real
// functions counted here.
TEST(XlsFormulaTokens, FunctionTableLookupsAndClasses) {
  const auto& table = CellFunctionTable();
  std::size_t functions = 0;
  for (std::size_t id = 0; id < table.size(); ++id) {
    EXPECT_EQ(table[id].Index, static_cast<std::int32_t>(id));
    functions += table[id].Name.starts_with("NotAFunction") ? 0 : 1;
  }
  EXPECT_EQ(functions, 247u);
  EXPECT_EQ(table[53].Name, "NotAFunction53");
  std::int32_t id = -1;
  // FindFunction reports success and writes the id through its out parameter. Names must match
  // exactly, so lowercase "sum" fails, and placeholder names are not found even in upper case.
  EXPECT_TRUE(FindFunction("HYPERLINK", id));
  EXPECT_EQ(id, 359);
  EXPECT_TRUE(FindFunction("ERROR.TYPE", id));
  EXPECT_EQ(id, 261);
  EXPECT_FALSE(FindFunction("NOTAFUNCTION53", id));
  EXPECT_FALSE(FindFunction("sum", id));
  EXPECT_EQ(table[78].Name, "OFFSET");
  EXPECT_EQ(table[78].Volatile, 1);
  EXPECT_EQ(table[78].ReturnType, TFormulaClass::Reference);
  // GetParamType takes a function id and a 0-based argument index. Past the end of the class
  // string the last class repeats: SUM's single "R" also covers argument 5, and IF's "VRR" gives
  // Reference for argument 4.
  EXPECT_EQ(GetParamType(4, 5), TFormulaClass::Reference);  // SUM "R", past the end
  EXPECT_EQ(GetParamType(1, 1), TFormulaClass::Reference);  // IF "VRR"
  EXPECT_EQ(GetParamType(1, 0), TFormulaClass::Value);
  EXPECT_EQ(GetParamType(1, 4), TFormulaClass::Reference);
  EXPECT_EQ(GetParamType(165, 0), TFormulaClass::Array);  // MMULT "AA"
  EXPECT_EQ(GetParamType(19, 0), TFormulaClass::Value);   // PI "-"
}

TEST(XlsFormulaTokens, ClassesErrorsAndInvariantNumbers) {
  // The class of an operand token sits in bits 5 and 6. 0x24, 0x44 and 0x64 are the reference,
  // value and array forms of one token, and BaseTokenId maps each of them back to ptgRef.
  EXPECT_EQ(BaseTokenId(0x44), ptgRef);
  EXPECT_EQ(BaseTokenId(0x64), ptgRef);
  EXPECT_EQ(BaseTokenId(0x42), ptgFuncVar);
  EXPECT_EQ(BaseTokenId(0x19), ptgAttr);
  // A byte with bit 7 set maps to 0, and the decoder rejects it as an unsupported token (0x99 in
  // the damaged cases below).
  EXPECT_EQ(BaseTokenId(0x99), 0);  // no BIFF8 token has bit 7
  EXPECT_EQ(GetRealPtg(ptgRef, TFormulaClass::Value), 0x44);
  EXPECT_EQ(GetRealPtg(ptgArea3d, TFormulaClass::Array), 0x7B);
  EXPECT_EQ(TokenClass(0x24), TFormulaClass::Reference);
  EXPECT_EQ(TokenClass(0x64), TFormulaClass::Array);
  // Operators carry no class bits of their own: ptgUnion reports Reference, ptgAdd reports Value,
  // and SetTokenClass leaves ptgAdd unchanged.
  EXPECT_EQ(TokenClass(ptgUnion), TFormulaClass::Reference);
  EXPECT_EQ(TokenClass(ptgAdd), TFormulaClass::Value);
  EXPECT_EQ(SetTokenClass(0x24, TFormulaClass::Value), 0x44);
  EXPECT_EQ(SetTokenClass(ptgAdd, TFormulaClass::Array), ptgAdd);
  // ErrorCodeToText has a fallback text for codes outside the known set. The reverse lookup needs
  // the exact text, so a trailing space fails.
  EXPECT_EQ(ErrorCodeToText(0x2A), "#N/A");
  EXPECT_EQ(ErrorCodeToText(0x01), "#VEZOZUV_UNKNOWN");
  std::uint8_t code = 0;
  EXPECT_TRUE(ErrorTextToCode("#DIV/0!", code));
  EXPECT_EQ(code, 0x07);
  EXPECT_FALSE(ErrorTextToCode("#N/A ", code));
  // 7 is the length of "#DIV/0!", so no error text is longer than that.
  EXPECT_EQ(MaxErrorTextLength(), 7u);

  // Numbers in formulas never follow the user's separators.
  TXlsFormatSettings german = TXlsFormatSettings::CLocale();
  german.DecimalSeparator = ",";
  german.ThousandSeparator = ".";
  // The global settings use a comma as the decimal separator here, yet the invariant converters
  // must still write and read a point.
  SetFormatSettings(german);
  EXPECT_EQ(FloatToStrInvariant(1.5), "1.5");
  EXPECT_EQ(FloatToStrInvariant(1234567.25), "1234567.25");
  EXPECT_EQ(StrToFloatInvariant("1.5"), 1.5);
  // The C locale is restored before the remaining checks so that later tests do not inherit comma
  // separators. With it, 1e20 is written in exponent form as "1E20".
  SetFormatSettings(TXlsFormatSettings::CLocale());
  EXPECT_EQ(FloatToStrInvariant(1e20), "1E20");
  // A second decimal point makes the invariant parser throw, and the bad text is quoted in the
  // message.
  EXPECT_EQ(MessageOf([] { (void)StrToFloatInvariant("1.2.3"); }), "'1.2.3' is not a valid floating point value");
}

// Each case joins hand-built fragments and checks the printed text. a1 and b1 are value-class
// references whose column word has 0xC0 in its high byte, meaning both row and column are
// relative. two is the integer token for 2.
TEST(XlsFormulaDecoder, HandMadeTokenArrays) {
  xlstest::FormulaWorkbook w;
  // One extern sheet entry is registered so that the 3-D area case has index 0 to resolve.
  ASSERT_EQ(w.context.AddExternSheet(0, 0), 0);
  const TRecordData a1 = ByteList({0x44, 0, 0, 0, 0xC0});
  const TRecordData b1 = ByteList({0x44, 0, 0, 1, 0xC0});
  const TRecordData two = ByteList({0x1E, 2, 0});
  const auto join = [](std::initializer_list<TRecordData> parts) {
    TRecordData all;
    for (const auto& p : parts) {
      all.insert(all.end(), p.begin(), p.end());
    }
    return all;
  };
  // This is an attribute token with the space flag 0x40; its third byte picks the kind and its
  // fourth byte is the count. Kind 0 puts spaces before the following token and kind 1 puts
  // carriage returns. Kinds 2 and 4, attached to a parenthesis token, put spaces before "(" and
  // before ")".
  const TRecordData space = ByteList({0x19, 0x40, 0, 1});
  // An area whose rows run from 0 to 0xFFFF prints as whole columns, and one whose columns run
  // from 0 to 0xFF prints as whole rows, but the 3-D area prints full cell references. The sum
  // attribute 0x10 wraps its single operand in SUM(). In the last case the string holds two 16-bit
  // characters; the second is a double quote, which the decoder doubles.
  const std::pair<TRecordData, std::string> cases[] = {
      {join({a1, b1, two, ByteList({0x05, 0x03})}), "=A1+B1*2"},
      {join({a1, b1, two, ByteList({0x05}), space, ByteList({0x03})}), "=A1 +B1*2"},
      {join({space, a1, ByteList({0x19, 0x40, 4, 1, 0x19, 0x40, 2, 1, 0x15})}), "= ( A1 )"},
      {join({ByteList({0x19, 0x40, 1, 2}), a1}), "=\r\rA1"},
      {ByteList({0x25, 0, 0, 2, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}), "=SUM(A1:A3)"},
      {ByteList({0x25, 0, 0, 0xFF, 0xFF, 0, 0xC0, 2, 0xC0}), "=A:C"},
      {ByteList({0x25, 0, 0, 2, 0, 0, 0xC0, 0xFF, 0xC0}), "=1:3"},
      {ByteList({0x3B, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0xC0, 2, 0xC0}), "='Sheet1'!A1:C65536"},
      {join({a1, b1, ByteList({0x1E, 3, 0, 0x42, 3, 1, 0})}), "=IF(A1,B1,3)"},
      {join({a1, ByteList({0x16, 0x16, 0x42, 3, 1, 0})}), "=IF(A1,,)"},
      {ByteList({0x41, 53, 0}), "=NotAFunction53()"},
      {join({ByteList({0x17, 3, 0, 'F', 'o', 'o'}), a1, ByteList({0x42, 2, 0xFF, 0})}), "=\"Foo\"(A1)"},  // a user-defined call: its name is the first operand
      {ByteList({0x1C, 0x01}), "=#VEZOZUV_UNKNOWN"},
      {ByteList({0x1D, 0}), "=FALSE"},
      {ByteList({0x2A, 1, 2, 3, 4}), "=#REF!"},
      {ByteList({0x3D, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), "=#REF!"},
      {ByteList({0x2C, 0, 0, 0xFF, 0xC0}), "=IV1"},  // a relative offset, read as its raw words
      {join({ByteList({0x1A, 0x1B}), a1}), "=A1"},  // sheet tokens of older formats: nothing
      {join({ByteList({0x19, 0x04, 1, 0, 4, 0, 8, 0}), a1}), "=A1"},  // a choose jump table is skipped
      {join({ByteList({0x28, 0, 0, 0, 0, 5, 0}), a1}), "=A1"},  // memory tokens show their sub-expression
      {join({ByteList({0x27, 0, 0, 0, 0, 5, 0}), a1}), "=A1"},
      {join({ByteList({0x29, 5, 0}), a1}), "=A1"},
      {ByteList({0x17, 2, 1, 0x16, 0x04, 0x22, 0x00}), "=\"\xD0\x96\"\"\""},
  };
  // Every case decodes with the workbook's own context, so the 3-D case resolves through the entry
  // added above.
  for (const auto& [tokens, text] : cases) {
    EXPECT_EQ(w.Decode(tokens), text);
  }
}

TEST(XlsFormulaDecoder, ExtraDataOfArrayConstantsAndMemoryAreas) {
  xlstest::FormulaWorkbook w;
  // ptgMemArea with one rectangle, then ptgArray: 2 columns, 2 rows of 1, "a", TRUE, #N/A.
  TRecordData tokens = ByteList({0x26, 0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0});
  // Extra data follows the tokens in token order. The memory area's list comes first: a count word
  // and one 8-byte rectangle, 10 bytes. Then the array's column count minus one as a byte and its
  // row count minus one as a word. Then one type-tagged value per cell, in row order.
  TRecordData extra = ByteList({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  extra.insert(extra.end(), {1, 1, 0});
  extra.push_back(1);
  const std::size_t at = extra.size();
  extra.resize(at + 8);
  SetDouble(extra, at, 1);
  extra.insert(extra.end(), {2, 1, 0, 0, 'a'});
  extra.insert(extra.end(), {4, 1, 0, 0, 0, 0, 0, 0, 0});
  extra.insert(extra.end(), {16, 0x2A, 0, 0, 0, 0, 0, 0, 0});
  TRecordData stored;
  // The length word counts only the 15 token bytes, so the extra data is found by position right
  // after them.
  AppendWord(stored, static_cast<std::uint16_t>(tokens.size()));
  stored.insert(stored.end(), tokens.begin(), tokens.end());
  stored.insert(stored.end(), extra.begin(), extra.end());
  EXPECT_EQ(RPNToText(stored, 2, &w.context), "={1,\"a\";TRUE,#N/A}");
  // The offset is 2 + 15 + 10 + 3 = 30, the type byte of the first value. The failure message uses
  // the token wording even though the bad byte is a value type.
  stored[2 + tokens.size() + 10 + 3] = 7;  // an unknown value type
  EXPECT_EQ(MessageOf([&] { (void)RPNToText(stored, 2, &w.context); }),
            "Error reading formula, Token Id: 0x 7 is not supported");
}

// A context whose cell (0, 0) holds an array formula and (1, 0) a table.
struct ArrayAndTableContext : TWorkbookFormulaContext {
  using TWorkbookFormulaContext::TWorkbookFormulaContext;
  // After 12 leading bytes, a length word of 9 is followed by a 9-byte area token, rows 0 to 1 of
  // column 0, which prints as A1:A2.
  TRecordData Array = ByteList({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0x25, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0});
  // From offset 8 come two row and column word pairs: row 4 with column 2 and row 5 with column 3,
  // both with relative bits. They print as C5 and D6.
  TRecordData Table = ByteList({0, 0, 1, 0, 0, 0, 0x08, 0, 4, 0, 2, 0xC0, 5, 0, 3, 0xC0});
  const TRecordData& GetArrayFormulaData(std::int32_t row, std::int32_t) const override {
    // Only row 0 is served here. Other rows fall back to the base context, which for row 7 makes
    // the decoder fail with "Can't find Shared Formula".
    return row == 0 ? Array : TWorkbookFormulaContext::GetArrayFormulaData(row, 0);
  }
  const TRecordData& GetTableFormulaData(std::int32_t row, std::int32_t) const override {
    return row == 1 ? Table : TWorkbookFormulaContext::GetTableFormulaData(row, 0);
  }
};

TEST(XlsFormulaDecoder, ArrayAndTableFormulasOfTheirAnchorCells) {
  xlstest::FormulaWorkbook w;
  ArrayAndTableContext context(w.t.globals);
  const auto decode = [&](const TRecordData& tokens) {
    return DecodeFormulaTokens(tokens, 0, tokens.size(), &context);
  };
  // Tokens 0x01 and 0x02 carry the anchor cell's row and column words. The decoder fetches that
  // cell's array or table data and prints it inside braces.
  EXPECT_EQ(decode(ByteList({0x01, 0, 0, 0, 0})), "={=A1:A2}");
  EXPECT_EQ(decode(ByteList({0x02, 1, 0, 0, 0})), "={=TABLE(C5,D6)}");
  EXPECT_EQ(MessageOf([&] { (void)decode(ByteList({0x01, 7, 0, 0, 0})); }), "Can't find Shared Formula");
  // An array formula that points at itself must not recurse.
  context.Array = ByteList({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0x01, 0, 0, 0, 0});
  // Inside stored array data a 0x01 token is rejected as unsupported, so the self reference ends
  // after one level.
  EXPECT_EQ(MessageOf([&] { (void)decode(ByteList({0x01, 0, 0, 0, 0})); }),
            "Error reading formula, Token Id: 0x 1 is not supported");
  // Token 0x39 needs the reference tables, so decoding it without a context throws instead of
  // reading through a null pointer.
  EXPECT_EQ(MessageOf([] { (void)DecodeFormulaTokens(ByteList({0x39, 0, 0, 1, 0, 0, 0}), 0, 7, nullptr); }),
            "References must not be nil");
}

TEST(XlsFormulaDecoder, DamagedTokenArraysFailCleanly) {
  xlstest::FormulaWorkbook w;
  // An empty array also reports an empty stack, because the final text is taken from the stack
  // even when no token pushed one. Truncated operands, a string longer than its data and a jump
  // table claiming 65535 entries all end in "Error reading record".
  const std::pair<TRecordData, std::string> cases[] = {
      {ByteList({0x03}), "String Stack is empty"},
      {ByteList({}), "String Stack is empty"},
      {ByteList({0x18, 0}), "Error reading formula, Token Id: 0x18 is not supported"},
      {ByteList({0x30}), "Error reading formula, Token Id: 0x30 is not supported"},
      {ByteList({0x99}), "Error reading formula, Token Id: 0x99 is not supported"},
      {ByteList({0x00}), "Error reading formula, Token Id: 0x 0 is not supported"},
      {ByteList({0x44, 0, 0}), "Error reading record"},
      {ByteList({0x17, 9, 0, 'a'}), "Error reading record"},
      {ByteList({0x19, 0x04, 0xFF, 0xFF}), "Error reading record"},
      {ByteList({0x21, 0x70, 0x01}), "The index \"368\" of the property \"Function name\" is not in the range 0-367"},
      {ByteList({0x3A, 9, 0, 0, 0, 0, 0}), "The index \"9\" of the property \"Sheet Reference\" is not in the range 0-0"},
      {ByteList({0x23, 0, 0, 0, 0}), "The index \"-1\" of the property \"Name Index\" is not in the range 0--1"},
      {ByteList({0x20, 0, 0, 0, 0, 0, 0, 0}), "Error reading record"},
      {ByteList({0x26, 0, 0, 0, 0, 0, 0}), "Error reading record"},
  };
  // Indices are checked against their tables. Function id 0x170 = 368 is one past the 368 slots.
  // Name index 0 becomes -1 because name tokens count from 1, which gives the empty range 0--1
  // when no names exist.
  for (const auto& [tokens, message] : cases) {
    EXPECT_EQ(MessageOf([&] { (void)w.Decode(tokens); }), message);
  }
  // A token length beyond the data.
  EXPECT_EQ(MessageOf([&] { (void)RPNToText(ByteList({9, 0, 0x1E, 1, 0}), 2, &w.context); }), "Error reading record");
}

} // namespace
} // namespace foliant
