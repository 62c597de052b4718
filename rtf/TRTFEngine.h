#pragma once
// The RTF document writer: a header with the fonts and colours the body uses, and a body
// written from start to end through the operations below, then output once.
//
// Text is UTF-8 and always escaped (see RTFText.h), so any file name reaches the document
// literally. The body is kept in chunks and written to the file without being joined;
// WriteFile streams it to the file instead, so a table of 10^5 rows needs no memory of its
// own size.
//
// Typical use (one table row of two cells):
//   TRTFEngine rtf;
//   rtf.SetFont(font); rtf.SetColor(font.color); rtf.NewParagraph();
//   rtf.StartTable(TRTFAlignment::Center, true);
//   rtf.AddColumn(1400); rtf.AddColumn(2800);
//   rtf.StartRow(); rtf.AddText("a"); rtf.NextCell(); rtf.AddText("b"); rtf.NextCell(); rtf.EndRow();
//   rtf.EndTable();
//   rtf.SaveToFile("out.rtf");

#include "platform/base/Color.h"
#include "platform/base/FontSpec.h"
#include "rtf/ChunkedText.h"
#include "rtf/TRTFHeader.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class RasterImage;
class RasterImageList;

enum class TRTFAlignment { Left, Right, Center };

// "l", "r" or "c": the last letter of the alignment words (\ql, \trqc, ...).
constexpr char AlignmentLetter(TRTFAlignment alignment) {
  return alignment == TRTFAlignment::Right ? 'r' : alignment == TRTFAlignment::Center ? 'c' : 'l';
}

// The output file could not be written; what() is "Cannot Create " + the file name and the
// system's reason. An existing file of that name is left as it was.
class ERTFCannotCreate : public std::runtime_error {
public:
  ERTFCannotCreate(const std::filesystem::path& path, const std::string& reason);
};

class TRTFEngine {
public:
  // Kinds of written pieces (the second argument of AddText). They decide whether a text
  // that follows needs a blank and whether paragraph formatting starts with \pard.
  enum PieceKind : int {
    kFormatting = 0,      // character formatting, page break, end of row
    kParagraphEnd = 1,    // end of paragraph
    kParagraphFormat = 2, // alignment
    kTableBoundary = 5,   // start or end of a table
    kCellBoundary = 6,    // \cellx
    kRowStart = 7,
    kCellEnd = 8,
    kBulletList = 11, // start or end of a bullet list
    kNextBullet = 12,
    kText = 100, // plain text, escaped
  };

  TRTFEngine();
  ~TRTFEngine();
  TRTFEngine(const TRTFEngine&) = delete;
  TRTFEngine& operator=(const TRTFEngine&) = delete;

  // --- Text and character formatting -----------------------------------------------------
  // Kind kText escapes `text` (a CR or CR LF becomes "\par ", a lone LF "\line ", a tab
  // "\tab ") and puts one blank before it after a control word; any other kind appends
  // `text` as RTF as it is.
  void AddText(std::string_view text, int kind = kText);
  void SetAlignment(TRTFAlignment alignment); // \ql \qr \qc; "\pard" first after a paragraph end
  void SetFont(const FontSpec& font);         // \fN of the font's face
  void SetFontName(std::string_view faceName);
  void SetColor(TColor color);   // \cfN
  void SetFontSize(int halfPoints); // \fsN
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetStrikeOut(bool on);

  // --- Paragraphs and bullet lists --------------------------------------------------------
  void NewParagraph(); // \par, or the next bullet while a list is open
  void PageBreak();
  // Opens a list whose bullet is character `symbol` (0-15, written as \'Bx) of `fontName`;
  // nothing when a list is open or the name is empty.
  void StartBullets(std::string_view fontName, int symbol);
  void NextBullet();
  void EndBullets();

  // --- Tables ------------------------------------------------------------------------------
  // Opens a row definition; widths are added with AddColumn. With `borders`, every cell gets
  // single 10-twip lines in colour 0.
  void StartTable(TRTFAlignment alignment, bool borders);
  void AddColumn(int widthTwips);
  void StartRow();
  // The shading of the cell being written (ignored outside a row).
  void SetCellColor(TColor color);
  void NextCell();
  // Ends the cells not yet ended, repeats the row definition with shading and borders.
  void EndRow();
  void EndTable();
  // Starts a new row definition with the open table's alignment and borders (for a row
  // whose columns differ from the previous one's); AddColumn calls follow.
  void ReopenTable();
  // Whether the rows of the definitions started from now on (StartTable, ReopenTable) are
  // heading rows (\trhdr), which readers repeat at the top of every page the table runs
  // onto. Heading rows come first in a table: the body rows follow under a new definition.
  void SetHeadingRows(bool on) { m_headingRows = on; }
  // The space between a cell's text and its left or right edge (\trgaph) in the tables
  // started from now on; the first cell starts as far left of the margin (\trleft), so its
  // text lines up with the paragraphs around the table.
  static constexpr int kDefaultCellGap = 108;
  void SetCellGap(int twips) { m_cellGap = twips; }
  [[nodiscard]] int CellGap() const { return m_cellGap; }

  // --- Foreign content ---------------------------------------------------------------------
  // A HYPERLINK field to `url` showing `text` underlined in the font's colour.
  void AddHyperlink(std::string_view url, std::string_view text, const FontSpec& font);
  // The picture as a metafile picture group (sides above 150 pixels shrunk to 150), also
  // returned in *text when given. Nothing for a null or empty picture or on any failure.
  void AddPicture(const RasterImage* picture, std::string* text = nullptr);
  // Copies the body of an RTF document keeping a fixed set of formatting words, its fonts
  // and colours renumbered into this document's tables. A text that is not a whole RTF
  // document (IsMergeableRTF) is written as escaped plain text instead.
  void MergeRTF(std::string_view rtf);
  // Converts a text of the grid's small HTML dialect into formatting, links, pictures of
  // the image list and bullet lists.
  void AddHTML(std::string_view html);

  // True when `text` starts with "{\rtf" and its unescaped braces balance.
  [[nodiscard]] static bool IsMergeableRTF(std::string_view text);
  // The part of an RTF document after "\viewkind" and its digit (and a following "\uc1"), up
  // to its last "}"; the text unchanged when it has no "{\rtf1" or no "\viewkind".
  [[nodiscard]] static std::string StripRTFHeader(std::string_view rtf);

  // --- Output ------------------------------------------------------------------------------
  // Header + body + "\par}".
  [[nodiscard]] std::string GetDocument() const;
  // Writes the document and CR LF through a temporary file that replaces `fileName` only
  // when complete. Throws ERTFCannotCreate.
  void SaveToFile(const std::filesystem::path& fileName) const;
  // Writes the document without a line end; nothing when `stream` is null.
  void SaveToStream(std::ostream* stream) const;

  // Which run of a document written by WriteFile an engine serves.
  enum class Run {
    Tables,   // the body is dropped; only the fonts and colours it uses are kept
    Document, // the body goes to the file as it is made
  };
  using Writer = std::function<void(TRTFEngine& engine, Run run)>;
  // Writes the document that `write` makes, followed by CR LF, to `fileName` (through a
  // temporary file that replaces it only when complete) without ever holding the body:
  // the header, which lists every font and colour the body uses, comes first, so `write`
  // runs twice, first to learn the tables and then to stream the body behind them. Both
  // runs must make the same document; a writer that tells its user about progress does so
  // in the Document run. Throws ERTFCannotCreate.
  static void WriteFile(const std::filesystem::path& fileName, const Writer& write);
  void GetParts(std::string& body, std::string& fontTable, std::string& colorTable) const;

  // --- State -------------------------------------------------------------------------------
  TRTFHeader& Header() { return m_header; }
  [[nodiscard]] const TRTFHeader& Header() const { return m_header; }
  void SetImageList(const RasterImageList* imageList) { m_imageList = imageList; }
  [[nodiscard]] const RasterImageList* ImageList() const { return m_imageList; }

  [[nodiscard]] bool Bold() const { return m_bold; }
  [[nodiscard]] bool Italic() const { return m_italic; }
  [[nodiscard]] bool Underline() const { return m_underline; }
  [[nodiscard]] bool StrikeOut() const { return m_strikeOut; }
  [[nodiscard]] TRTFAlignment Alignment() const { return m_alignment; }
  [[nodiscard]] int FontSize() const { return m_fontSize; }
  [[nodiscard]] TColor Color() const { return m_color; }
  [[nodiscard]] bool InTable() const { return m_inTable; }
  [[nodiscard]] bool RowOpen() const { return m_rowOpen; }
  [[nodiscard]] bool BulletsOpen() const { return m_bulletsOpen; }
  [[nodiscard]] int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  [[nodiscard]] int CurrentCell() const { return m_currentCell; }
  [[nodiscard]] std::size_t BodySize() const { return m_body.size(); }

private:
  struct Column {
    TColor shading;
    int rightEdge;
  };

  // Appends RTF that ends in a group ("}"), so what follows needs no blank.
  void appendGroup(std::string_view group);
  void appendBulletText(std::string& out) const;
  void setCharacterFlag(bool& flag, bool on, std::string_view onWord, std::string_view offWord);

  TRTFHeader m_header;
  ChunkedText m_body;
  std::string m_scratch; // escaped text of one AddText call
  std::string m_rowText; // row definition of one EndRow call

  bool m_newParagraph = true;
  bool m_needBlank = true;
  bool m_bold = false;
  bool m_italic = false;
  bool m_underline = false;
  bool m_strikeOut = false;
  TRTFAlignment m_alignment = TRTFAlignment::Left;
  int m_fontSize = 12;
  TColor m_color = 0;

  bool m_inTable = false;
  bool m_rowOpen = false;
  TRTFAlignment m_tableAlignment = TRTFAlignment::Left;
  bool m_borders = false;
  bool m_headingRows = false;
  bool m_rowHeading = false; // of the definition in force
  int m_cellGap = kDefaultCellGap;
  int m_rightEdge = 0;
  int m_currentCell = -1;
  std::vector<Column> m_columns;

  bool m_bulletsOpen = false;
  int m_bulletSymbol = 0;
  std::string m_bulletFontCode;

  const RasterImageList* m_imageList = nullptr;
};

} // namespace foliant
