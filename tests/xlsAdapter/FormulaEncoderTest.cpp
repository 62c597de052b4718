// Formula text to tokens: known token bytes (MS-XLS Ptg layouts), round trips through the
// decoder, and the clean failures of bad or hostile texts.

#include "tests/xlsAdapter/FormulaTestSupport.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::ByteList;
using xlstest::MessageOf;

// A ptgNum token is the id byte followed by the 8-byte double written by SetDouble, 9 bytes in
// all.
TRecordData NumToken(double value) {
  TRecordData token(9, 0);
  token[0] = ptgNum;
  SetDouble(token, 1, value);
  return token;
}

TEST(XlsFormulaEncoder, KnownTokenBytes) {
  xlstest::FormulaWorkbook w;
  // In the column word's high byte, 0x80 marks the row as relative and 0x40 the column, so A1 has
  // 0xC0, A$1 has 0x40 and $A$1 has neither. Operands take the class their position asks for:
  // value class (0x44, 0x45) at the top level and in IF's first argument, reference class (0x24,
  // 0x25) inside SUM and around the range and union operators.
  const std::pair<std::string_view, TRecordData> cases[] = {
      {"=A1", ByteList({0x44, 0, 0, 0x00, 0xC0})},
      {"=$A$1", ByteList({0x44, 0, 0, 0, 0})},
      {"=A$1", ByteList({0x44, 0, 0, 0x00, 0x40})},
      {"=IV65536", ByteList({0x44, 0xFF, 0xFF, 0xFF, 0xC0})},
      {"=SUM(A1:B2)", ByteList({0x25, 0, 0, 1, 0, 0x00, 0xC0, 0x01, 0xC0, 0x42, 0x01, 0x04, 0x00})},
      {"=A:C", ByteList({0x45, 0, 0, 0xFF, 0xFF, 0x00, 0xC0, 0x02, 0xC0})},
      {"=$1:$3", ByteList({0x45, 0, 0, 2, 0, 0x00, 0x40, 0xFF, 0x40})},
      {"=HYPERLINK(\"C:\\x\")", ByteList({0x17, 4, 0, 'C', ':', '\\', 'x', 0x42, 0x01, 0x67, 0x01})},
      {"=PI()", ByteList({0x41, 0x13, 0x00})},
      {"=IF(A1,1,2)", ByteList({0x44, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x1E, 2, 0, 0x42, 3, 1, 0})},
      {"=1", ByteList({0x1E, 1, 0})},
      {"=-1", ByteList({0x1E, 1, 0, 0x13})},
      {"= A1", ByteList({0x19, 0x40, 0x00, 0x01, 0x44, 0, 0, 0, 0xC0})},
      {"=A1:C3:D4", ByteList({0x25, 0, 0, 2, 0, 0, 0xC0, 2, 0xC0, 0x24, 3, 0, 3, 0xC0, 0x11})},
      {"=SUM(A1,B1)", ByteList({0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x42, 2, 4, 0})},
      {"=SUM((A1,B1))", ByteList({0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x10, 0x15, 0x42, 1, 4, 0})},
      {"=IF(,,)", ByteList({0x16, 0x16, 0x16, 0x42, 3, 1, 0})},
      {"=SUM()", ByteList({0x42, 0, 4, 0})},
      {"=#n/a", ByteList({0x1C, 0x2A})},
      {"=TRUE", ByteList({0x1D, 1})},
      {"=\"a\"\"b\"", ByteList({0x17, 3, 0, 'a', '"', 'b'})},
      {"=\"\xD0\x96\"", ByteList({0x17, 1, 1, 0x16, 0x04})},  // 16-bit characters when needed
      {"=2^3^2", ByteList({0x1E, 2, 0, 0x1E, 3, 0, 0x07, 0x1E, 2, 0, 0x07})},  // left-associative
      {"=1+2*3", ByteList({0x1E, 1, 0, 0x1E, 2, 0, 0x1E, 3, 0, 0x05, 0x03})},
      {"=A1%", ByteList({0x44, 0, 0, 0, 0xC0, 0x14})},
  };
  // Variable calls end with 0x42, an argument count and a function id word, for example 0x0167 =
  // 359 for HYPERLINK and 4 for SUM. PI uses the fixed-argument 0x41 with only its id. Small
  // integers use the 3-byte integer token, and unary minus (0x13) follows its operand.
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(w.Encode(text), bytes) << text;
  }
  // 65536 does not fit the 16-bit word of the integer token, and 1.5 is not whole, so both values
  // become ptgNum.
  EXPECT_EQ(w.Encode("=65536"), NumToken(65536));
  EXPECT_EQ(w.Encode("=1.5"), NumToken(1.5));
  // No volatile attribute is added for volatile functions.
  EXPECT_EQ(w.Encode("=RAND()"), ByteList({0x41, 63, 0}));
}

TEST(XlsFormulaEncoder, ThreeDimensionalReferencesUseExternSheetEntries) {
  xlstest::FormulaWorkbook w;
  TReferences& refs = w.t.globals.References();
  EXPECT_TRUE(refs.Empty());
  // The first 3-D reference fills the empty references. It adds one local SUPBOOK listing the
  // workbook's 4 sheets, plus the extern sheet entry {0, 1, 1}: book 0, sheets 1 to 1. That
  // entry's index, 0, goes into the token's first word.
  EXPECT_EQ(w.Encode("=Sheet2!A1"), ByteList({0x5A, 0, 0, 0, 0, 0, 0xC0}));
  ASSERT_EQ(refs.SupBookCount(), 1u);
  EXPECT_TRUE(refs.SupBook(0).IsLocal());
  EXPECT_EQ(refs.SupBook(0).SheetCount(), 4);
  ASSERT_EQ(refs.ExternRefCount(), 1u);
  EXPECT_EQ(refs.ExternRef(0), (TExternRef{0, 1, 1}));
  // Sheet names match without regard to case, so "sheet2" reuses entry 0. $B$2 is row 1 and column
  // 1, with no relative bits.
  EXPECT_EQ(w.Encode("=sheet2!$B$2"), ByteList({0x5A, 0, 0, 1, 0, 1, 0}));  // the entry is reused
  EXPECT_EQ(w.Encode("='Data'!A1:B2"), ByteList({0x5B, 1, 0, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0}));
  // A sheet range gets its own entry, index 2, covering sheets 0 to 2.
  EXPECT_EQ(w.Encode("=Sheet1:Data!A1"), ByteList({0x5A, 2, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(refs.ExternRef(2), (TExternRef{0, 0, 2}));
  // The doubled quote inside the quoted name reads as one quote, and the sheet gets a fourth
  // entry.
  EXPECT_EQ(w.Encode("='O''Brien'!A1"), ByteList({0x5A, 3, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(refs.ExternRefCount(), 4u);
}

TEST(XlsFormulaEncoder, NamesForceAbsoluteThreeDimensionalReferences) {
  xlstest::FormulaWorkbook w;
  // Encoding in reference class against the sheet "Data" with the flag set turns every reference
  // into an absolute 3-D token. The area covers rows 0 to 2 and columns 0 to 1, the cell is column
  // 2, and the union token 0x10 joins them.
  TParseString parser = TParseString::CreateWithSheet("=A1:B3,$C$1", TFormulaClass::Reference, "Data", true, &w.context);
  parser.Parse();
  EXPECT_EQ(parser.Tokens(), ByteList({0x3B, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0x3A, 0, 0, 0, 0, 2, 0, 0x10}));
  // TotalSize counts the 2-byte length word plus the tokens, and CopyToBuffer writes both, so the
  // tokens are read back from offset 2.
  TRecordData stored(parser.TotalSize());
  parser.CopyToBuffer(stored, 0);
  EXPECT_EQ(GetWord(stored, 0), parser.Tokens().size());
  EXPECT_EQ(RPNToText(stored, 2, &w.context), "='Data'!$A$1:$B$3,'Data'!$C$1");
}

TEST(XlsFormulaEncoder, TextsRoundTripThroughTheDecoder) {
  xlstest::FormulaWorkbook w;
  // Spaces survive as attribute tokens and empty arguments as missing-argument tokens, so each
  // text comes back character for character.
  const std::string_view formulas[] = {
      "=A1+B1*2",
      "=(A1+B1)*2",
      "=$A$1",
      "=A$1",
      "=$A1",
      "=A1:B2",
      "=$A$1:$B$2",
      "=A:C",
      "=$A:$C",
      "=1:3",
      "=$1:$3",
      "=SUM(A1:B2)",
      "=SUM(A1,B1,C1)",
      "=SUM(A1, B1)",
      "=IF(A1>0,\"yes\",\"no\")",
      "=A1<>B1",
      "=A1<=B1",
      "=A1>=B1",
      "=A1=B1",
      "=-A1",
      "=--1",
      "=+A1",
      "=+-A1",
      "=-+1",
      "=- -1",
      "=1 - - 1",
      "=A1%",
      "=2^3^2",
      "=1-2-3",
      "=1.5",
      "=0.001",
      "=123456789",
      "=1E20",
      "=TRUE",
      "=FALSE",
      "=#DIV/0!",
      "=#N/A",
      "=#NULL!",
      "=\"a\"\"b\"",
      "=\"\"",
      "=HYPERLINK(\"C:\\dir\\a\"\"b.txt\")",
      "=HYPERLINK(\"/home/user/ \xD0\x96 \xF0\x9F\x98\x80.txt\",\"open\")",
      "=CONCATENATE(\"a\",\"b\",\"c\")",
      "=PI()",
      "=NOW()",
      "=ROUND(1.234,2)",
      "=VLOOKUP(A1,'Data'!A1:B10,2,FALSE)",
      "='Sheet2'!A1",
      "='Sheet1:Sheet2'!A1:B2",
      "='O''Brien'!A1",
      "=SUM('Data'!A1:A10)",
      "= A1",
      "=A1 + B1",
      "=( A1 )",
      "=IF(,,)",
      "=IF(A1,,)",
      "=SUM()",
      "=SUM(1,)",
      "=A1:C3:D4",
      "=SUM((A1,B1))",
      "=A1,B1",
      "=A1&\"x\"&B1",
      "=ISNA(MATCH(A1,B1:B9,0))",
      "=INDEX(A1:C3,2,3)",
      "=OFFSET(A1,1,1)",
  };
  for (const std::string_view text : formulas) {
    std::string decoded;
    // The assertion stops at the first formula that throws and prints that formula.
    ASSERT_NO_THROW(decoded = w.Decode(w.Encode(text))) << text;
    EXPECT_EQ(decoded, text);
  }
  // A 3-D whole column is written with full cell references.
  EXPECT_EQ(w.Decode(w.Encode("='Data'!A:A")), "='Data'!A1:A65536");
  // Identifiers are upper-cased while parsing, so the text changes on the way back.
  EXPECT_EQ(w.Decode(w.Encode("=sum(a1)")), "=SUM(A1)");
}

TEST(XlsFormulaEncoder, BadTextsFailWithTheirMessages) {
  xlstest::FormulaWorkbook w;
  // Positions in messages count from 1, with the "=" at 1. Unquoted sheet names and identifiers
  // appear upper-cased, while quoted sheet names keep their case. IW and 65537 lie one past IV and
  // 65536, a semicolon is not an argument separator, and a 256-character string constant exceeds
  // the 255 limit.
  const std::pair<std::string, std::string> cases[] = {
      {"A1", "Formula must start with \"=\": \"A1\""},
      {" =A1", "Formula must start with \"=\": \" =A1\""},
      {"=A1 ", "Unexpected char \" \" at pos 4 on formula: \"=A1 \""},
      {"=1+", "Unexpected end of formula: \"=1+\""},
      {"=(1+2", "Missing closing parentheses on formula: \"=(1+2\""},
      {"=\"abc", "Unterminated string on formula: \"=\"abc\""},
      {"='Sheet2!A1", "Unterminated string on formula: \"='Sheet2!A1\""},
      {"=A1=>B1", "Formula can't be evaluated: \"=A1=>B1\""},
      {"=Sheet9!A1", "Invalid sheet: SHEET9"},
      {"='sheet 9'!A1", "Invalid sheet: sheet 9"},
      {"=#n/b", "Unexpected Identifier: \"#N/B\" on formula \"=#n/b\""},
      {"=#ABCDEFGH", "Unexpected Identifier: \"#ABCDEFG\" on formula \"=#ABCDEFGH\""},
      {"=IW1", "Unexpected Identifier: \"IW1\" on formula \"=IW1\""},
      {"=A65537", "Unexpected Identifier: \"A65537\" on formula \"=A65537\""},
      {"=MyName", "Unexpected Identifier: \"MYNAME\" on formula \"=MyName\""},
      {"=NOSUCH(1)", "Function not found: \"NOSUCH\" on formula \"=NOSUCH(1)\""},
      {"=NotAFunction53()", "Function not found: \"NOTAFUNCTION53\" on formula \"=NotAFunction53()\""},
      {"=PI(1)", "Invalid number of parameters to function \"PI\": Expected 0 and found 1"},
      {"=IF(1)", "Invalid number of parameters to function \"IF\": Expected 2 and found 1"},
      {"=SUM(1,", "Unexpected end of formula: \"=SUM(1,\""},
      {"=SUM(1;2)", "Unexpected char \";\" at pos 7 on formula: \"=SUM(1;2)\""},
      {"=Sheet2!MyName", "External names are not supported: MyName"},
      {"=Sheet2!A", "Unexpected Identifier: \"0, 1\" on formula \"=Sheet2!A\""},
      {"={1,2}", "Writing array formulas is not yet supported"},
      {"=\xD0\x96", "Unexpected char \"\xD0\x96\" at pos 2 on formula: \"=\xD0\x96\""},
      {"=" + std::string(256, 'a'), "Unexpected Identifier: \"" + std::string(256, 'A') + "\" on formula \"=" + std::string(256, 'a') + "\""},
      {"=\"" + std::string(256, 'x') + "\"", "Invalid String record"},
      {"=1e+", "'1e+' is not a valid floating point value"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(MessageOf([&] { (void)w.Encode(text); }), message) << text;
  }
}

TEST(XlsFormulaEncoder, LimitsOfLengthNestingAndStrings) {
  xlstest::FormulaWorkbook w;
  // 1023 characters are parsed, 1024 are too long.
  std::string longest = "=A1";
  // "=A1" plus 340 copies of "+A1" is 3 + 1020 = 1023 characters, the longest length that is
  // accepted.
  for (int i = 0; i < 340; ++i) {
    longest += "+A1";
  }
  ASSERT_EQ(longest.size(), 1023u);
  EXPECT_NO_THROW((void)w.Encode(longest));
  EXPECT_EQ(MessageOf([&] { (void)w.Encode(longest + "1"); }), "Formula too long: \"" + longest + "1\"");
  // A string constant of 255 characters fits; the hyperlink column's long paths do not.
  const std::string path255(kMaxFormulaStringLength, 'p');
  // The result is the 3-byte string header (id, length byte, flag), 255 characters, and the 4-byte
  // call to HYPERLINK. A 256th character is refused.
  EXPECT_EQ(w.Encode("=HYPERLINK(" + QuoteFormulaString(path255) + ")").size(), 3u + 255 + 4);
  EXPECT_EQ(MessageOf([&] { (void)w.Encode("=HYPERLINK(" + QuoteFormulaString(path255 + "p") + ")"); }),
            "Invalid String record");
  // Deep nesting is refused cleanly, within the length limit and beyond the nesting limit.
  const std::string deep = "=" + std::string(300, '(') + "1" + std::string(300, ')');
  // This text has 602 characters, well below the 1023 accepted above, so the "too long" message
  // here comes from 300 levels of parentheses.
  EXPECT_EQ(MessageOf([&] { (void)w.Encode(deep); }), "Formula too long: \"" + deep + "\"");
  const std::string open = "=" + std::string(1022, '(');
  // 1022 open brackets bring the length to 1023 and are never closed. Only a non-empty message is
  // required.
  EXPECT_FALSE(MessageOf([&] { (void)w.Encode(open); }).empty());
  std::string calls = "=";
  for (int i = 0; i < 300; ++i) {
    calls += "ABS(";
  }
  // 300 nested calls, 1201 characters with no closing brackets, must also fail with an exception
  // rather than a crash.
  EXPECT_FALSE(MessageOf([&] { (void)w.Encode(calls); }).empty());
  const std::string nested = "=" + std::string(200, '(') + "1" + std::string(200, ')');
  // 200 levels in 402 characters are accepted and decode back unchanged, so the nesting limit lies
  // above 200 and at or below 300.
  EXPECT_EQ(w.Decode(w.Encode(nested)), nested);
}

TEST(XlsFormulaEncoder, QuotesPathsForHyperlinkFormulas) {
  // QuoteFormulaString wraps the text in double quotes and doubles every quote inside it.
  EXPECT_EQ(QuoteFormulaString("C:\\a\"b\".txt"), "\"C:\\a\"\"b\"\".txt\"");
  xlstest::FormulaWorkbook w;
  const std::string path = "/srv/share/say \"hi\".txt";
  const TRecordData tokens = w.Encode("=HYPERLINK(" + QuoteFormulaString(path) + ")");
  // The path has 23 characters, so the length byte at index 1 holds its whole size. The characters
  // stored from index 3 are the path with its quotes single again.
  EXPECT_EQ(tokens[1], path.size());
  EXPECT_EQ(std::string(tokens.begin() + 3, tokens.begin() + 3 + static_cast<std::ptrdiff_t>(path.size())), path);
}

} // namespace
} // namespace foliant
