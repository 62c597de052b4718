#pragma once
// Formula text to BIFF8 tokens: a recursive-descent parser with one character of
// look-ahead that emits the tokens in reverse Polish order, keeps the text's blanks as
// attribute tokens, gives every operand the class its consumer needs, and finally decodes
// its own output once as a check.
//
// A parser serves one Parse. Every failure raises EExcelException with the engine's formula
// messages ("Formula must start with "=": "%s"", "Unexpected char "%s" at pos %d on
// formula: "%s"", "Function not found: ...", "Formula too long: ...", ...). A string
// constant holds at most 255 characters ("Invalid String record"), as BIFF8 stores its
// length in one byte; a formula text at most 1023 characters.

#include "xlsAdapter/formula/FormulaContext.h"
#include "xlsAdapter/formula/FormulaStacks.h"
#include "xlsAdapter/formula/FormulaTokens.h"

#include <span>
#include <string>
#include <string_view>

namespace foliant {

inline constexpr std::size_t kMaxFormulaLength = 1023;
// Parentheses and function calls nested deeper than this are refused ("Formula too
// long"), so that no text can exhaust the stack of the thread that parses it.
inline constexpr int kMaxFormulaNesting = 256;

class TParseString {
public:
  // A cell formula (ReturnType value) or any formula whose references are local. CellList
  // may be null for formulas without 3-D references.
  TParseString(std::string_view formula, TFormulaContext* cellList, TFormulaClass returnType);
  // A formula whose plain references become absolute 3-D references to DefaultSheet when
  // Force3D is set (defined names).
  [[nodiscard]] static TParseString CreateWithSheet(std::string_view formula, TFormulaClass returnType,
                                                    std::string_view defaultSheet, bool force3D,
                                                    TFormulaContext* cellList);

  void Parse();

  // Bytes of the stored formula: the 2-byte length, the tokens and their extra data.
  [[nodiscard]] std::size_t TotalSize() const { return 2 + m_parsed.size() + m_parsedArray.size(); }
  // Writes the length, the tokens and the extra data at Offset.
  void CopyToBuffer(std::span<std::uint8_t> buffer, std::size_t offset) const;
  // The tokens and the extra data without the length (NAME records).
  void CopyToBufferNoLength(std::span<std::uint8_t> buffer, std::size_t offset) const;
  [[nodiscard]] const TRecordData& Tokens() const { return m_parsed; }

private:
  struct TCellPart {
    std::int32_t Row = 0;     // 1-based
    std::int32_t Column = 0;  // 1-based
    bool RowAbsolute = false;
    bool ColumnAbsolute = false;
    bool LettersMissing = true;
    bool DigitsMissing = true;
  };

  // ---- characters (ParsePos is 1-based; -1 stands for the end of the text) ----
  [[nodiscard]] bool AtEnd() const { return m_parsePos > m_fw.size(); }
  [[nodiscard]] int PeekChar() const;
  [[nodiscard]] int PeekCharWs() const;
  void NextChar();
  bool SkipWhiteSpace();
  void RestorePos(std::size_t position);

  // ---- emitting ----
  void AddParsed(std::initializer_list<std::uint8_t> bytes, bool popSpace = true);
  void AddParsed(const TRecordData& bytes, bool popSpace = true);
  void EmitSpace(const TWhiteSpace& space);
  void ConvertLastRefValueType(TFormulaClass cls);

  // ---- grammar, loosest level first ----
  void Expression();
  void ConcatTerm();
  void AddTerm();
  void MulTerm();
  void PowerTerm();
  void PercentTerm();
  void NegTerm();
  void RefTerm();
  void Factor();
  // Operand, then (operator Operand)* grouped from the left. StartsOperator(c) tells whether
  // the character c begins an operator; TakeOperator(c), called once c is read, reads the
  // rest of the operator and gives its token.
  template <typename Operand, typename StartsOperator, typename TakeOperator>
  void LeftAssociative(Operand operand, StartsOperator startsOperator, TakeOperator takeOperator);
  // The same for operators of one character each, given with their tokens.
  template <typename Operand>
  void LeftAssociative(Operand operand, std::initializer_list<std::pair<char, std::uint8_t>> operators);

  [[nodiscard]] std::u16string QuotedText(char16_t quote);
  void Parenthesized();
  void StringConstant();
  void ErrorConstant();
  void Number();
  void Identifier();
  void QuotedSheetName();
  void FunctionCall(const std::u16string& name);
  void SheetReference(const std::u16string& sheets);

  // ---- references ----
  [[nodiscard]] TCellPart GetColRow();
  [[nodiscard]] bool GetRef();
  [[nodiscard]] bool GetSecondAreaPart(TCellPart& first, TCellPart& second);
  [[nodiscard]] std::int32_t ExternSheetFor(std::u16string_view sheets);
  void EmitReference(const TCellPart& cell);
  void EmitArea(const TCellPart& first, const TCellPart& last);
  void EmitReference3d(std::int32_t externSheet, const TCellPart& cell, bool absolute);
  void EmitArea3d(std::int32_t externSheet, const TCellPart& first, const TCellPart& last, bool absolute);

  [[nodiscard]] TFormulaContext& CellList() const;
  [[nodiscard]] bool InFunctionArguments() const { return !m_parenKinds.empty() && m_parenKinds.back() == '1'; }
  void EnterNesting();

  [[noreturn]] void RaiseUnexpectedChar(int c) const;
  [[noreturn]] void RaiseUnexpectedEnd() const;
  [[noreturn]] void RaiseUnexpectedIdentifier(const std::string& identifier) const;

  std::string m_text;      // the formula as given (UTF-8), for messages
  std::u16string m_fw;     // the formula as parsed
  std::size_t m_parsePos = 1;
  TRecordData m_parsed;
  TRecordData m_parsedArray;  // extra data; always empty (array constants are refused)
  std::size_t m_maxErrorLen;
  std::string m_parenKinds;   // "0" plain parenthesis, "1" argument list
  std::ptrdiff_t m_lastRefOp = -1;
  TFormulaContext* m_cellList;
  TWhiteSpaceStack m_whiteSpace;
  std::u16string m_defaultSheet;
  bool m_force3D = false;
  TFormulaClass m_returnType;
  int m_nesting = 0;
};

} // namespace foliant
