/*
 * Maps message ids to format strings through a constant table and fills their placeholders from a
 * list of integer-or-text arguments. FormatXlsMessage looks up the text with XlsMessageText and
 * hands it to FormatXlsText. FormatXlsText scans the format once, copying literal characters and
 * replacing each placeholder with the next argument. ArgAsHex renders arguments for 'x'
 * placeholders and ArgAsText renders all others. No state is kept between calls: the table is
 * constant and every result is built fresh.
 */
#include "xlsAdapter/base/XlsMessages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace foliant {
namespace {

// One row of the table: an id and its text with placeholders unfilled. The texts are string
// literals, so the views stay valid for the whole program.
struct MessageEntry {
  TXlsMessage id;
  std::string_view text;
};

// XlsMessageText searches these rows linearly and takes the first match, so row order only matters
// if an id were listed twice. IndexOutOfRange and PropertyIndexOutOfRange are distinct ids with
// identical text.
constexpr std::array kMessages = {
    MessageEntry{TXlsMessage::ErrName, "#NAME?"},
    MessageEntry{TXlsMessage::ErrNum, "#NUM!"},
    MessageEntry{TXlsMessage::ErrNA, "#N/A"},
    MessageEntry{TXlsMessage::UnexpectedIdentifier, "Unexpected Identifier: \"%s\" on formula \"%s\""},
    MessageEntry{TXlsMessage::FunctionNotFound, "Function not found: \"%s\" on formula \"%s\""},
    MessageEntry{TXlsMessage::InvalidParameterCount,
                 "Invalid number of parameters to function \"%s\": Expected %d and found %d"},
    MessageEntry{TXlsMessage::FormulaCantBeEvaluated, "Formula can't be evaluated: \"%s\""},
    MessageEntry{TXlsMessage::FormulaMustStartWithEq, "Formula must start with \"=\": \"%s\""},
    MessageEntry{TXlsMessage::MustSelectVisibleSheet, "To save this file, you must select a visible sheet"},
    MessageEntry{TXlsMessage::NoVisibleSheets, "There are not visible sheets on the file"},
    MessageEntry{TXlsMessage::CantDeleteSheetWithMacros, "Can't delete a sheet on a file containing macros"},
    MessageEntry{TXlsMessage::InvalidSheet, "Invalid sheet: %s"},
    MessageEntry{TXlsMessage::WorkbookStreamName, "Workbook"},
    MessageEntry{TXlsMessage::InvalidOleStreamOperation, "Invalid OLE Stream operation on stream: \"%s\""},
    MessageEntry{TXlsMessage::EndOfStreamReached, "End of stream reached with %d bytes left to read"},
    MessageEntry{TXlsMessage::ErrNull, "#NULL!"},
    MessageEntry{TXlsMessage::ErrDiv0, "#DIV/0!"},
    MessageEntry{TXlsMessage::ErrValue, "#VALUE!"},
    MessageEntry{TXlsMessage::ErrRef, "#REF!"},
    MessageEntry{TXlsMessage::CantFindSharedFormula, "Can't find Shared Formula"},
    MessageEntry{TXlsMessage::StrLenLengthInvalid, "StrLenLength should be 1 or 2"},
    MessageEntry{TXlsMessage::InvalidStringRecord, "Invalid String record"},
    MessageEntry{TXlsMessage::NotImplementedRecordKind, "This file has a not implemented kind of record: %s"},
    MessageEntry{TXlsMessage::SheetBaseName, "Sheet"},
    MessageEntry{TXlsMessage::TooManyPageBreaks, "Too many manual Page breaks for this sheet"},
    MessageEntry{TXlsMessage::InvalidRow, "Invalid Row (%d)"},
    MessageEntry{TXlsMessage::InvalidColumn, "Invalid Column (%d)"},
    MessageEntry{TXlsMessage::IndexOutOfRange, "The index \"%d\" of the property \"%s\" is not in the range %d-%d"},
    MessageEntry{TXlsMessage::FileIsPasswordProtected, "File is password protected"},
    MessageEntry{TXlsMessage::StringExpected, "String expected"},
    MessageEntry{TXlsMessage::UnexpectedEndOfFormula, "Unexpected end of formula: \"%s\""},
    MessageEntry{TXlsMessage::UnexpectedChar, "Unexpected char \"%s\" at pos %d on formula: \"%s\""},
    MessageEntry{TXlsMessage::UnterminatedString, "Unterminated string on formula: \"%s\""},
    MessageEntry{TXlsMessage::MissingClosingParentheses, "Missing closing parentheses on formula: \"%s\""},
    MessageEntry{TXlsMessage::FormulaTooLong, "Formula too long: \"%s\""},
    MessageEntry{TXlsMessage::SheetNameExists, "Sheet name already exists: %s"},
    MessageEntry{TXlsMessage::MissingRowRecord, "Missing ROW Record for row %d"},
    MessageEntry{TXlsMessage::InvalidInsertAndCopyRowsArgs, "Ivalid arguments to call InsertAndCopyRows"},
    MessageEntry{TXlsMessage::InvalidSheetNumber, "Sheet number \"%d\" invalid. Must be between %d and %d"},
    MessageEntry{TXlsMessage::EscherNotFullyLoaded, "Escher record is not fully loaded"},
    MessageEntry{TXlsMessage::ErrorLoadingEscher, "Error loading Escher record"},
    MessageEntry{TXlsMessage::EscherDuplicatedBStore, "Error loading Escher record. Duplicated BStore"},
    MessageEntry{TXlsMessage::EscherDuplicatedDg, "Error loading Escher record. Duplicated Dg"},
    MessageEntry{TXlsMessage::EscherDuplicatedDgg, "Error loading Escher record. Duplicated Dgg"},
    MessageEntry{TXlsMessage::EscherDuplicatedSolver, "Error loading Escher record. Duplicated Solver container"},
    MessageEntry{TXlsMessage::ErrorProcessingEscher, "Error processing Escher record"},
    MessageEntry{TXlsMessage::LogicalError, "VezoZuv: Logical Error"},
    MessageEntry{TXlsMessage::CantCopyOleObjects, "Can't copy OLE objects embedded on a sheet"},
    MessageEntry{TXlsMessage::InvalidCellErrorCode, "Invalid cell error code: \"%s\""},
    MessageEntry{TXlsMessage::InvalidCellValue, "Invalid cell value: \"%s\""},
    MessageEntry{TXlsMessage::CantWriteToFile, "Can't write to file \"%s\". Check it is not in use by another user"},
    MessageEntry{TXlsMessage::InvalidNamedRange, "Invalid named range: \"%s\""},
    MessageEntry{TXlsMessage::FileIsInvalid, "The file \"%s\" is invalid"},
    MessageEntry{TXlsMessage::ErrorReadingRecords, "Error reading Excel records. File invalid"},
    MessageEntry{TXlsMessage::RecordIsInvalid, "Record with ID 0x%x is invalid"},
    MessageEntry{TXlsMessage::FormulaTokenNotSupported, "Error reading formula, Token Id: 0x%2x is not supported"},
    MessageEntry{TXlsMessage::FormulaAtCellNotSupported, "Formula at Row %d, column %d is not supported. Token Id: 0x%2x"},
    MessageEntry{TXlsMessage::ErrorInWorksheetName, "Error in Worksheet name: \"%s\". Token Id: 0x%2x"},
    MessageEntry{TXlsMessage::BadConditionalFormat, "Bad Conditional format. Token Id: 0x%2x"},
    MessageEntry{TXlsMessage::ErrorInChartFormula, "Error in Chart formula. Token Id: 0x%2x"},
    MessageEntry{TXlsMessage::ErrorReadingRecord, "Error reading record"},
    MessageEntry{TXlsMessage::InvalidExcelVersion, "Template file is saved with an invalid Excel version"},
    MessageEntry{TXlsMessage::TooManyEntries, "Too many entries for this kind of record (%d out of a maximum of %d)"},
    MessageEntry{TXlsMessage::SectionNotLoaded, "A section of the workbook is not loaded"},
    MessageEntry{TXlsMessage::MoreThanOneContinue, "Trying to add more than one CONTINUE record to the same record"},
    MessageEntry{TXlsMessage::UnsupportedDrawingRecord, "The file has an usupported drawing record"},
    MessageEntry{TXlsMessage::InvalidConditionalFormat, "Invalid conditional format record"},
    MessageEntry{TXlsMessage::StringStackEmpty, "String Stack is empty"},
    MessageEntry{TXlsMessage::WhiteSpaceStackEmpty, "WhiteSpace Stack is empty"},
    MessageEntry{TXlsMessage::ExternalNamesNotSupported, "External names are not supported: %s"},
    MessageEntry{TXlsMessage::ArrayFormulasNotSupported, "Writing array formulas is not yet supported"},
    MessageEntry{TXlsMessage::ReferencesMustNotBeNil, "References must not be nil"},
    MessageEntry{TXlsMessage::InvalidFloatText, "'%s' is not a valid floating point value"},
    MessageEntry{TXlsMessage::EngineVersion, "3.8.2"},
    MessageEntry{TXlsMessage::PropertyIndexOutOfRange,
                 "The index \"%d\" of the property \"%s\" is not in the range %d-%d"},
    MessageEntry{TXlsMessage::NoOpenFile, "There is no open file"},
    MessageEntry{TXlsMessage::CantFindFile, "Can't find the file \"%s\""},
    MessageEntry{TXlsMessage::TrueText, "TRUE"},
    MessageEntry{TXlsMessage::FalseText, "FALSE"},
    MessageEntry{TXlsMessage::InvalidWmfFile, "Wmf file is invalid"},
    MessageEntry{TXlsMessage::NoCellGridAssigned, "There is no CellGrid assigned to this component"},
};

// Renders an argument for any placeholder other than 'x': a text as it is, an integer in decimal.
// So {-5} gives "-5" whether the placeholder is "%d" or "%s".
std::string ArgAsText(const TXlsMessageArg& arg) {
  if (const auto* text = std::get_if<std::string>(&arg)) {
    return *text;
  }
  return std::to_string(std::get<std::int64_t>(arg));
}

// Renders an argument for an 'x' placeholder. A text passes through unchanged and the width is
// ignored. An integer prints in lowercase hex, right-aligned with spaces to the width. For "0x%2x"
// with 10, the caller copies the literal "0x" and this gives " a". The conversion to unsigned
// makes -1 print as ffffffffffffffff.
std::string ArgAsHex(const TXlsMessageArg& arg, int width) {
  if (const auto* text = std::get_if<std::string>(&arg)) {
    return *text;
  }
  // 32 bytes hold the 16 hex digits of any 64-bit value, or padding to widths up to 31; snprintf
  // truncates anything longer to fit the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*llx", width, static_cast<unsigned long long>(std::get<std::int64_t>(arg)));
  return buffer;
}

} // namespace

// Linear scan of the table. An id absent from it yields an empty view, which then formats to an
// empty string.
std::string_view XlsMessageText(TXlsMessage id) {
  const auto* found = std::find_if(kMessages.begin(), kMessages.end(),
                                   [id](const MessageEntry& entry) { return entry.id == id; });
  return found == kMessages.end() ? std::string_view{} : found->text;
}

// Single left-to-right pass. A '%' followed by optional digits and one more character is a
// placeholder: "%%" yields '%', and any other character consumes the next argument. An 'x' goes
// through ArgAsHex and every other letter through ArgAsText, so "%s" and "%d" behave alike. Once
// the arguments run out, placeholders produce nothing, and surplus arguments are ignored. Example:
// "Expected %d and found %d" with {2} gives "Expected 2 and found ".
std::string FormatXlsText(std::string_view format, std::initializer_list<TXlsMessageArg> args) {
  std::string result;
  // Leaves room for the format plus some argument text to avoid early reallocations; the string
  // still grows as needed.
  result.reserve(format.size() + 32);
  const auto* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A plain character, or a '%' that is the format's last character, is copied literally.
    if (c != '%' || i + 1 >= format.size()) {
      result += c;
      continue;
    }
    int width = 0;
    std::size_t j = i + 1;
    // Digits after '%' form the width, which only 'x' uses; "%2x" gives width 2.
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      width = width * 10 + (format[j] - '0');
      ++j;
    }
    // The format ended inside a placeholder, e.g. a trailing "%12": the '%' and its digits are
    // copied literally and scanning stops.
    if (j >= format.size()) {
      result += format.substr(i);
      break;
    }
    const char kind = format[j];
    if (kind == '%') {
      result += '%';
    } else if (next != args.end()) {
      result += (kind == 'x') ? ArgAsHex(*next, width) : ArgAsText(*next);
      ++next;
    }
    // Jump to the placeholder's last character; the loop's ++i then resumes just after it.
    i = j;
  }
  return result;
}

// An unknown id gives an empty text and therefore an empty result, whatever the arguments.
std::string FormatXlsMessage(TXlsMessage id, std::initializer_list<TXlsMessageArg> args) {
  return FormatXlsText(XlsMessageText(id), args);
}

} // namespace foliant
