#pragma once
// The options every text writer of the staging grid reads: which rows and columns a
// writer covers, how a cell's text is taken, and the delimited writer's quoting rules.

#include <string>

namespace foliant {

// Encoding of a file saved "with encoding": the bytes follow its preamble.
enum TFileEncoding : unsigned char {
  feUTF8 = 0,   // preamble EF BB BF
  feUTF16LE = 1 // preamble FF FE
};

struct TGridSaveOptions {
  // Separator of the delimited writer (a Unicode code point); 0 means ",".
  char32_t Delimiter = 0;
  // Delimited writer: every cell in double quotes.
  bool QuoteAllCells = false;
  // Delimited writer: an empty cell is written as two double quotes.
  bool EmptyCellQuotes = true;
  // Delimited writer: an empty cell is written as "^"; in a cell that holds the delimiter
  // or a line break, CR becomes "~" and LF is dropped.
  bool CaretEscapes = false;
  // The writers cover the whole grid (fixed rows and columns included).
  bool IncludeFixedCells = true;
  // Without IncludeFixedCells: also the fixed columns at both sides.
  bool IncludeFixedCols = false;
  // Without IncludeFixedCells: also the fixed rows at top and bottom.
  bool IncludeFixedRows = false;
  // The writers also write hidden columns, in their real places.
  bool IncludeHiddenCols = false;
  // A cell is saved with its shown text, not its stored text.
  bool SaveDisplayText = true;
  // A markup cell keeps its tags; otherwise they are stripped (HTMLStrip).
  bool KeepHTMLTags = true;
  // A rich-text cell is saved as its RTF source without CR and LF, not as its plain text.
  bool RTFAsRawText = false;
  // Clipboard text: a multi-line cell is quoted.
  bool QuoteMultilineOnCopy = false;
  // Encoding of files saved with encoding.
  TFileEncoding FileEncoding = feUTF8;
  // Text of an empty check-box cell whose box is checked / not checked.
  std::string CheckTrueText = "Y";
  std::string CheckFalseText = "N";
  // Delimited writer: each cell converted to the OEM code page (437) and read back as
  // Windows-1252, for programs that expect such files.
  bool OemConvert = false;
  // Cells may hold several lines (formatted-text writer, clipboard text, autosize).
  bool Multilinecells = false;
};

} // namespace foliant
