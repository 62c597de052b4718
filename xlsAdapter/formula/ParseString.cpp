/*
 * Turns a formula text starting with "=" into the RPN token bytes of a spreadsheet formula by
 * recursive descent over a UTF-16 copy of the text, with m_parsePos counting from 1. Parse resets
 * the state and runs Expression down through concatenation, addition, multiplication, power,
 * percent, sign, reference-operator and Factor levels, each appending its operator token after its
 * operands. Blanks go onto a stack and are written as attribute-space tokens only where the
 * grammar keeps them. m_lastRefOp marks the last operand token so its class can be changed once
 * its consumer is known. Finally the bytes are decoded back with RPNToText, and any failure there
 * raises FormulaCantBeEvaluated.
 */
#include "xlsAdapter/formula/ParseString.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/CellFunctionTable.h"
#include "xlsAdapter/formula/FormulaChars.h"
#include "xlsAdapter/formula/FormulaDecoder.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace foliant {
namespace {

using namespace formula_chars;

// ParsePos may not pass this: the longest text has 1023 characters.
constexpr std::size_t kMaxParsePos = kMaxFormulaLength + 1;

// One UTF-16 unit as UTF-8, for error messages.
std::string CharText(int c) { return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c))); }

} // namespace

// The UTF-8 text is kept for messages, and parsing reads the UTF-16 copy.
TParseString::TParseString(std::string_view formula, TFormulaContext* cellList, TFormulaClass returnType)
    : m_text(formula), m_fw(Utf8ToUtf16(formula)), m_maxErrorLen(MaxErrorTextLength()), m_cellList(cellList),
      m_returnType(returnType) {}

TParseString TParseString::CreateWithSheet(std::string_view formula, TFormulaClass returnType,
                                           std::string_view defaultSheet, bool force3D, TFormulaContext* cellList) {
  TParseString parser(formula, cellList, returnType);
  parser.m_defaultSheet = Utf8ToUtf16(defaultSheet);
  parser.m_force3D = force3D;
  return parser;
}

// ---- characters ----

int TParseString::PeekChar() const { return AtEnd() ? -1 : m_fw[m_parsePos - 1]; }

// Looks past blanks without moving the cursor. Indexes are at - 1 because positions count from 1,
// and -1 means only blanks remain.
int TParseString::PeekCharWs() const {
  for (std::size_t at = m_parsePos; at <= m_fw.size(); ++at) {
    if (m_fw[at - 1] != u' ') {
      return m_fw[at - 1];
    }
  }
  return -1;
}

void TParseString::NextChar() {
  if (AtEnd()) {
    return;
  }
  ++m_parsePos;
  // Each step is checked, so even text that ends early cannot push the position past kMaxParsePos
  // unnoticed.
  if (m_parsePos > kMaxParsePos) {
    RaiseXls(TXlsMessage::FormulaTooLong, {m_text});
  }
}

// Consumes blanks; when a character follows, records them with the kind that character
// gives them. Returns whether a record was pushed.
bool TParseString::SkipWhiteSpace() {
  std::size_t count = 0;
  while (PeekChar() == ' ') {
    NextChar();
    ++count;
  }
  // Trailing blanks at the end are consumed without a record, so they vanish from the tokens.
  if (AtEnd()) {
    return false;
  }
  const int next = PeekChar();
  const std::uint8_t kind = next == '(' ? kSpaceBeforeOpenParen : next == ')' ? kSpaceBeforeCloseParen : kSpaceBeforeToken;
  // The count is stored in one byte, so runs longer than 255 blanks are recorded as 255.
  m_whiteSpace.Push({static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)), kind});
  return true;
}

// Drops the latest blank record along with moving the cursor back.
void TParseString::RestorePos(std::size_t position) {
  (void)m_whiteSpace.Pop();
  m_parsePos = position;
}

[[noreturn]] void TParseString::RaiseUnexpectedChar(int c) const {
  // The position in the message is the 1-based m_parsePos. At the end (-1) the character text is
  // empty.
  RaiseXls(TXlsMessage::UnexpectedChar,
           {c < 0 ? std::string() : CharText(c), static_cast<std::int64_t>(m_parsePos), m_text});
}

[[noreturn]] void TParseString::RaiseUnexpectedEnd() const { RaiseXls(TXlsMessage::UnexpectedEndOfFormula, {m_text}); }

[[noreturn]] void TParseString::RaiseUnexpectedIdentifier(const std::string& identifier) const {
  RaiseXls(TXlsMessage::UnexpectedIdentifier, {identifier, m_text});
}

// ---- emitting ----

void TParseString::EmitSpace(const TWhiteSpace& space) {
  // A record of zero blanks writes nothing. Otherwise it writes four bytes: ptgAttr, the space
  // flag, the kind and the count.
  if (space.Count != 0) {
    m_parsed.insert(m_parsed.end(), {ptgAttr, kAttrSpace, space.Kind, space.Count});
  }
}

void TParseString::AddParsed(const TRecordData& bytes, bool popSpace) {
  if (popSpace) {
    EmitSpace(m_whiteSpace.Pop());
  }
  // Parenthesis and attribute tokens never become the last operand, so a class change after ")"
  // still reaches the operand inside. m_lastRefOp holds the byte offset of the token's first byte.
  if (bytes.front() != ptgParen && bytes.front() != ptgAttr) {
    m_lastRefOp = static_cast<std::ptrdiff_t>(m_parsed.size());
  }
  m_parsed.insert(m_parsed.end(), bytes.begin(), bytes.end());
}

void TParseString::AddParsed(std::initializer_list<std::uint8_t> bytes, bool popSpace) {
  AddParsed(TRecordData(bytes), popSpace);
}

// The consumer of the last operand needs it in class Cls.
void TParseString::ConvertLastRefValueType(TFormulaClass cls) {
  if (m_lastRefOp < 0) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  std::uint8_t& token = m_parsed[static_cast<std::size_t>(m_lastRefOp)];
  // Array is always applied, Value only when the token is not already of array class, and other
  // classes leave the token as it is.
  if (cls == TFormulaClass::Array || (cls == TFormulaClass::Value && TokenClass(token) != TFormulaClass::Array)) {
    token = SetTokenClass(token, cls);
  }
}

void TParseString::CopyToBuffer(std::span<std::uint8_t> buffer, std::size_t offset) const {
  // The length word counts both the main tokens and the array data that follows them.
  SetWord(buffer, offset, static_cast<std::uint16_t>(m_parsed.size() + m_parsedArray.size()));
  CopyToBufferNoLength(buffer, offset + 2);
}

void TParseString::CopyToBufferNoLength(std::span<std::uint8_t> buffer, std::size_t offset) const {
  // Checks for room before copying, with the offset itself checked first so the subtraction cannot
  // wrap.
  if (offset > buffer.size() || buffer.size() - offset < m_parsed.size() + m_parsedArray.size()) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  std::copy(m_parsed.begin(), m_parsed.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  std::copy(m_parsedArray.begin(), m_parsedArray.end(),
            buffer.begin() + static_cast<std::ptrdiff_t>(offset + m_parsed.size()));
}

TFormulaContext& TParseString::CellList() const {
  if (m_cellList == nullptr) {
    RaiseXls(TXlsMessage::ReferencesMustNotBeNil);
  }
  return *m_cellList;
}

void TParseString::EnterNesting() {
  // Each parenthesis or function call adds a level. The level is released on its way out.
  if (++m_nesting > kMaxFormulaNesting) {
    RaiseXls(TXlsMessage::FormulaTooLong, {m_text});
  }
}

// ---- parse ----

void TParseString::Parse() {
  // Everything is reset, so Parse may run again on the same object.
  m_lastRefOp = -1;
  m_parenKinds.clear();
  m_parsed.clear();
  m_parsedArray.clear();
  m_whiteSpace.Clear();
  // Position 1 is the "=" itself, and NextChar then steps past it.
  m_parsePos = 1;
  m_nesting = 0;
  if (m_fw.empty() || m_fw.front() != u'=') {
    RaiseXls(TXlsMessage::FormulaMustStartWithEq, {m_text});
  }
  if (m_fw.size() > kMaxFormulaLength) {
    RaiseXls(TXlsMessage::FormulaTooLong, {m_text});
  }
  NextChar();
  Expression();
  // The formula's final operand takes the class of the requested return type.
  ConvertLastRefValueType(m_returnType);
  if (!AtEnd()) {
    RaiseUnexpectedChar(PeekChar());
  }
  // Every blank record pushed must have been written or dropped by now.
  if (m_whiteSpace.Count() != 0) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  TRecordData check(TotalSize());
  CopyToBuffer(check, 0);
  // The decode starts at offset 2, past the length word.
  try {
    (void)RPNToText(check, 2, m_cellList);
  } catch (const EExcelException&) {
    RaiseXls(TXlsMessage::FormulaCantBeEvaluated, {m_text});
  }
}

// ---- grammar ----

template <typename Operand, typename StartsOperator, typename TakeOperator>
void TParseString::LeftAssociative(Operand operand, StartsOperator startsOperator, TakeOperator takeOperator) {
  // The left operand becomes a value only once an operator follows, so a lone reference keeps its
  // class.
  operand();
  bool leftConverted = false;
  for (int c = PeekCharWs(); startsOperator(c); c = PeekCharWs()) {
    if (!leftConverted) {
      ConvertLastRefValueType(TFormulaClass::Value);
      leftConverted = true;
    }
    (void)SkipWhiteSpace();
    NextChar();
    const std::uint8_t op = takeOperator(c);
    operand();
    ConvertLastRefValueType(TFormulaClass::Value);
    // The operator comes after both operands: "1-2-3" gives 1, 2, -, 3, -.
    AddParsed({op});
  }
}

template <typename Operand>
void TParseString::LeftAssociative(Operand operand, std::initializer_list<std::pair<char, std::uint8_t>> operators) {
  const auto find = [operators](int c) {
    return std::find_if(operators.begin(), operators.end(), [c](const auto& o) { return o.first == c; });
  };
  LeftAssociative(
      operand, [&](int c) { return find(c) != operators.end(); }, [&](int c) { return find(c)->second; });
}

// Comparisons: "=", "<", ">", "<=", ">=", "<>" (the pair only without a blank between).
void TParseString::Expression() {
  LeftAssociative(
      [this] { ConcatTerm(); }, [](int c) { return c == '=' || c == '<' || c == '>'; },
      [this](int c) -> std::uint8_t {
        // The second character is read without skipping blanks, so "< =" is not "<=".
        const int second = PeekChar();
        if (c == '<' && (second == '=' || second == '>')) {
          NextChar();
          return second == '=' ? ptgLE : ptgNE;
        }
        if (c == '>' && second == '=') {
          NextChar();
          return ptgGE;
        }
        return c == '=' ? ptgEQ : c == '<' ? ptgLT : ptgGT;
      });
}

// Precedence from loosest to tightest: comparison, "&", "+ -", "* /", "^", "%", signs, then ":"
// and ",".
void TParseString::ConcatTerm() { LeftAssociative([this] { AddTerm(); }, {{'&', ptgConcat}}); }
void TParseString::AddTerm() { LeftAssociative([this] { MulTerm(); }, {{'+', ptgAdd}, {'-', ptgSub}}); }
void TParseString::MulTerm() { LeftAssociative([this] { PowerTerm(); }, {{'*', ptgMul}, {'/', ptgDiv}}); }
void TParseString::PowerTerm() { LeftAssociative([this] { PercentTerm(); }, {{'^', ptgPower}}); }

void TParseString::PercentTerm() {
  NegTerm();
  bool converted = false;
  // Each "%" adds its own token, so "50%%" gives two.
  while (PeekCharWs() == '%') {
    if (!converted) {
      ConvertLastRefValueType(TFormulaClass::Value);
      converted = true;
    }
    (void)SkipWhiteSpace();
    NextChar();
    AddParsed({ptgPercent});
  }
}

// Signs before an operand become one token each, after it. The sign nearest the operand
// applies first, so the tokens come in reverse text order ("=+-1" is 1, "-", "+") and the
// text reads back as written.
void TParseString::NegTerm() {
  std::vector<std::uint8_t> signs;
  for (int c = PeekCharWs(); c == '+' || c == '-'; c = PeekCharWs()) {
    (void)SkipWhiteSpace();
    NextChar();
    signs.push_back(c == '+' ? ptgUplus : ptgUminus);
  }
  RefTerm();
  if (!signs.empty()) {
    // The operand is made a value before any sign token follows it.
    ConvertLastRefValueType(TFormulaClass::Value);
    for (auto sign = signs.rbegin(); sign != signs.rend(); ++sign) {
      AddParsed({*sign});
    }
  }
}

// ":" ranges and "," unions of references (a "," inside an argument list separates
// arguments); blanks are never read as the intersection operator.
void TParseString::RefTerm() {
  Factor();
  for (;;) {
    const int c = PeekCharWs();
    std::uint8_t op;
    if (c == ':') {
      op = ptgRange;
    } else if (c == ',' && !InFunctionArguments()) {
      op = ptgUnion;
    } else {
      return;
    }
    (void)SkipWhiteSpace();
    NextChar();
    Factor();
    // The operands of ":" and "," are not converted, so references stay references.
    AddParsed({op});
  }
}

void TParseString::Factor() {
  const int c = PeekCharWs();
  if (c < 0) {
    RaiseUnexpectedEnd();
  }
  // Any UTF-16 unit above 255 outside a quoted text is refused here.
  if (c >= 256) {
    RaiseUnexpectedChar(c);
  }
  switch (c) {
    case '(': Parenthesized(); return;
    case '"': StringConstant(); return;
    case '{': RaiseXls(TXlsMessage::ArrayFormulasNotSupported);
    case '#': ErrorConstant(); return;
    default: break;
  }
  // References are tried before numbers and names.
  if (GetRef()) {
    return;
  }
  if (IsDigit(c) || c == '.') {
    Number();
  } else if (IsLetter(c) || c == '_' || c == '\\') {
    Identifier();
  } else if (c == '\'') {
    QuotedSheetName();
  }
  // Anything else adds nothing: the caller fails on it.
}

void TParseString::Parenthesized() {
  EnterNesting();
  (void)SkipWhiteSpace();
  NextChar();
  // '0' on m_parenKinds marks plain parentheses, and '1' marks an argument list.
  m_parenKinds.push_back('0');
  Expression();
  m_parenKinds.pop_back();
  if (PeekCharWs() != ')') {
    RaiseXls(TXlsMessage::MissingClosingParentheses, {m_text});
  }
  (void)SkipWhiteSpace();
  NextChar();
  EmitSpace(m_whiteSpace.Pop());  // blanks before ")"
  AddParsed({ptgParen});           // then those before "("
  --m_nesting;
}

// The text up to the closing Quote (the opening one is consumed); two quotes in a row
// stand for one.
std::u16string TParseString::QuotedText(char16_t quote) {
  NextChar();
  std::u16string text;
  for (;;) {
    if (AtEnd()) {
      RaiseXls(TXlsMessage::UnterminatedString, {m_text});
    }
    const int c = PeekChar();
    NextChar();
    // A doubled quote stands for one: 'a''b' reads as a'b.
    if (c == quote) {
      if (PeekChar() != quote) {
        return text;
      }
      NextChar();
    }
    text += static_cast<char16_t>(c);
  }
}

void TParseString::StringConstant() {
  (void)SkipWhiteSpace();
  if (PeekChar() != '"') {
    RaiseXls(TXlsMessage::StringExpected);
  }
  TRecordData token{ptgStr};
  const TRecordData image = TExcelString(1, QuotedText(u'"')).Image(true);
  token.insert(token.end(), image.begin(), image.end());
  AddParsed(token);
}

void TParseString::ErrorConstant() {
  (void)SkipWhiteSpace();
  NextChar();
  std::u16string text = u"#";
  for (;;) {
    const std::string upper = Utf16ToUtf8(UpperCaseText(text));
    // The text grows one character at a time until it matches a known error text in any case, so
    // "#n/a" is read once four characters are in. Reaching the end or passing m_maxErrorLen raises
    // with the upper-cased text read so far.
    if (AtEnd() || text.size() > m_maxErrorLen) {
      RaiseUnexpectedIdentifier(upper);
    }
    text += static_cast<char16_t>(PeekChar());
    NextChar();
    std::uint8_t code = 0;
    if (ErrorTextToCode(Utf16ToUtf8(UpperCaseText(text)), code)) {
      AddParsed({ptgErr, code});
      return;
    }
  }
}

void TParseString::Number() {
  (void)SkipWhiteSpace();
  const std::size_t start = m_parsePos;
  // Digits and dots are taken freely, and StrToFloatInvariant judges the result.
  while (IsDigit(PeekChar()) || PeekChar() == '.') {
    NextChar();
  }
  if (PeekChar() == 'e' || PeekChar() == 'E') {
    NextChar();
    if (PeekChar() == '+' || PeekChar() == '-') {
      NextChar();
    }
    while (IsDigit(PeekChar())) {
      NextChar();
    }
  }
  const double value = StrToFloatInvariant(Utf16ToUtf8(m_fw.substr(start - 1, m_parsePos - start)));
  // Whole numbers from 0 to 65535 become a 3-byte ptgInt, low byte first: 300 gives 0x2C, 0x01.
  // Any other number becomes a 9-byte ptgNum holding the double.
  if (value == std::floor(value) && value >= 0 && value <= 65535) {
    const auto whole = static_cast<std::uint16_t>(value);
    AddParsed({ptgInt, static_cast<std::uint8_t>(whole & 0xFF), static_cast<std::uint8_t>(whole >> 8)});
    return;
  }
  TRecordData token(9, 0);
  token[0] = ptgNum;
  SetDouble(token, 1, value);
  AddParsed(token);
}

void TParseString::Identifier() {
  (void)SkipWhiteSpace();
  const std::size_t start = m_parsePos;
  while (IsIdentifierChar(PeekChar())) {
    NextChar();
  }
  const std::u16string name = UpperCaseText(std::u16string_view(m_fw).substr(start - 1, m_parsePos - start));
  // Only a "(" directly after the name makes a call, and a "!" makes it a sheet name.
  if (PeekChar() == '(') {
    FunctionCall(name);
  } else if (PeekChar() == '!') {
    NextChar();
    SheetReference(name);
  } else if (name == u"TRUE" || name == u"FALSE") {
    AddParsed({ptgBool, static_cast<std::uint8_t>(name == u"TRUE" ? 1 : 0)});
  } else {
    RaiseUnexpectedIdentifier(Utf16ToUtf8(name));  // defined names are not accepted here
  }
}

void TParseString::QuotedSheetName() {
  (void)SkipWhiteSpace();
  const std::u16string name = QuotedText(u'\'');
  if (AtEnd()) {
    RaiseUnexpectedEnd();
  }
  if (PeekChar() != '!') {
    RaiseUnexpectedChar(PeekChar());
  }
  NextChar();
  SheetReference(name);
}

void TParseString::FunctionCall(const std::u16string& name) {
  const std::string utf8Name = Utf16ToUtf8(name);
  std::int32_t id = 0;
  if (!FindFunction(utf8Name, id)) {
    RaiseXls(TXlsMessage::FunctionNotFound, {utf8Name, m_text});
  }
  EnterNesting();
  m_parenKinds.push_back('1');
  NextChar();  // "("
  std::int32_t count = 0;
  for (;;) {
    // An argument that consumed nothing is empty. "=PI()" has no arguments at all, while
    // "=IF(,1,2)" gets a ptgMissArg.
    const std::size_t before = m_parsePos;
    bool counted = true;
    Expression();
    if (m_parsePos == before) {
      const bool pushed = SkipWhiteSpace();
      if (count == 0 && (AtEnd() || PeekChar() != ',')) {
        counted = false;  // no arguments at all
        if (pushed) {
          EmitSpace(m_whiteSpace.Pop());
        }
      } else {
        AddParsed({ptgMissArg}, pushed);
      }
    } else {
      // Each argument takes the class its parameter needs.
      ConvertLastRefValueType(GetParamType(id, count));
      if (SkipWhiteSpace()) {
        const TWhiteSpace space = m_whiteSpace.Pop();
        if (space.Kind != kSpaceBeforeToken) {
          EmitSpace(space);  // kept only before a parenthesis
        }
      }
    }
    const int c = PeekCharWs();
    if (c == ',') {
      NextChar();
      if (AtEnd()) {
        RaiseUnexpectedEnd();
      }
      ++count;
      continue;
    }
    if (c == ')') {
      // The ")" counts the last argument even when it is empty: "=F(1,)" has two arguments, the
      // second a ptgMissArg.
      count += counted ? 1 : 0;
      break;
    }
    if (c < 0) {
      RaiseUnexpectedEnd();
    }
    RaiseUnexpectedChar(c);
  }
  NextChar();  // ")"
  m_parenKinds.pop_back();
  --m_nesting;
  const TCellFunctionData& function = CellFunctionTable()[static_cast<std::size_t>(id)];
  if (count < function.MinArgCount || count > function.MaxArgCount) {
    RaiseXls(TXlsMessage::InvalidParameterCount,
             {utf8Name, std::int64_t{function.MinArgCount}, std::int64_t{count}});
  }
  const auto idLow = static_cast<std::uint8_t>(id & 0xFF);
  const auto idHigh = static_cast<std::uint8_t>(id >> 8);
  // A fixed-count function gets ptgFunc with its id only. A variable-count function gets
  // ptgFuncVar with the count byte first.
  if (function.MinArgCount == function.MaxArgCount) {
    AddParsed({GetRealPtg(ptgFunc, function.ReturnType), idLow, idHigh});
  } else {
    AddParsed({GetRealPtg(ptgFuncVar, function.ReturnType), static_cast<std::uint8_t>(count), idLow, idHigh});
  }
}

} // namespace foliant
