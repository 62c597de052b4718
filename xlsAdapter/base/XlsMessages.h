#pragma once
// The XLS engine's message table: every text the engine raises or shows, in one place.
//
// Messages are format strings with printf-like placeholders ("%s", "%d", "0x%x", "0x%2x"),
// filled in order by FormatXlsMessage. The numeric values are the engine's stable message ids.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace foliant {

enum class TXlsMessage : std::uint16_t {
  ErrName = 64656,                 // "#NAME?"
  ErrNum = 64657,                  // "#NUM!"
  ErrNA = 64658,                   // "#N/A"
  UnexpectedIdentifier = 64672,
  FunctionNotFound = 64673,
  InvalidParameterCount = 64674,
  FormulaCantBeEvaluated = 64675,
  FormulaMustStartWithEq = 64676,
  MustSelectVisibleSheet = 64677,
  NoVisibleSheets = 64678,
  CantDeleteSheetWithMacros = 64679,
  InvalidSheet = 64680,
  WorkbookStreamName = 64681,      // "Workbook"
  InvalidOleStreamOperation = 64682,
  EndOfStreamReached = 64683,
  ErrNull = 64684,
  ErrDiv0 = 64685,
  ErrValue = 64686,
  ErrRef = 64687,
  CantFindSharedFormula = 64688,
  StrLenLengthInvalid = 64689,
  InvalidStringRecord = 64690,
  NotImplementedRecordKind = 64691,
  SheetBaseName = 64692,           // "Sheet"
  TooManyPageBreaks = 64693,
  InvalidRow = 64694,
  InvalidColumn = 64695,
  IndexOutOfRange = 64696,
  FileIsPasswordProtected = 64697,
  StringExpected = 64698,
  UnexpectedEndOfFormula = 64699,
  UnexpectedChar = 64700,
  UnterminatedString = 64701,
  MissingClosingParentheses = 64702,
  FormulaTooLong = 64703,
  SheetNameExists = 64704,
  MissingRowRecord = 64705,
  InvalidInsertAndCopyRowsArgs = 64706,
  InvalidSheetNumber = 64707,
  EscherNotFullyLoaded = 64708,
  ErrorLoadingEscher = 64709,
  EscherDuplicatedBStore = 64710,
  EscherDuplicatedDg = 64711,
  EscherDuplicatedDgg = 64712,
  EscherDuplicatedSolver = 64713,
  ErrorProcessingEscher = 64714,
  LogicalError = 64715,
  CantCopyOleObjects = 64716,
  InvalidCellErrorCode = 64717,
  InvalidCellValue = 64718,
  CantWriteToFile = 64719,
  InvalidNamedRange = 64720,
  FileIsInvalid = 64721,
  ErrorReadingRecords = 64722,
  RecordIsInvalid = 64723,
  FormulaTokenNotSupported = 64724,
  FormulaAtCellNotSupported = 64725,
  ErrorInWorksheetName = 64726,
  BadConditionalFormat = 64727,
  ErrorInChartFormula = 64728,
  ErrorReadingRecord = 64729,
  InvalidExcelVersion = 64730,
  TooManyEntries = 64731,
  SectionNotLoaded = 64732,
  MoreThanOneContinue = 64733,
  UnsupportedDrawingRecord = 64734,
  InvalidConditionalFormat = 64735,
  StringStackEmpty = 64736,
  WhiteSpaceStackEmpty = 64737,
  ExternalNamesNotSupported = 64738,
  ArrayFormulasNotSupported = 64739,
  ReferencesMustNotBeNil = 64740,
  InvalidFloatText = 64741,
  EngineVersion = 64744,           // "3.8.2"
  PropertyIndexOutOfRange = 64745,
  NoOpenFile = 64746,
  CantFindFile = 64747,
  TrueText = 64748,
  FalseText = 64749,
  InvalidWmfFile = 64750,
  NoCellGridAssigned = 64751,
};

// The text of a message, placeholders unfilled. Unknown ids give an empty view.
[[nodiscard]] std::string_view XlsMessageText(TXlsMessage id);

// One value for a placeholder: integers fill "%d" and the hex forms, texts fill "%s".
using TXlsMessageArg = std::variant<std::int64_t, std::string>;

// Fills the placeholders of a message in order. Missing arguments leave the placeholder
// out; an integer in a "%s" prints as decimal, a text in "%d" prints as the text.
[[nodiscard]] std::string FormatXlsMessage(TXlsMessage id, std::initializer_list<TXlsMessageArg> args = {});
[[nodiscard]] std::string FormatXlsText(std::string_view format, std::initializer_list<TXlsMessageArg> args);

} // namespace foliant
