#pragma once
// Writes the staging grid as an HTML document: an optional XHTML prolog, a style block with
// one class per distinct cell look (numbered in order of first use), and one table with a
// row per grid row; merged cells become colspan / rowspan.
//
// Text cells are always escaped, so a file named "<b>x</b>" shows as that text; only markup
// cells (built by the program) pass through. Characters that HTML cannot carry (bytes that
// are not UTF-8, control characters other than TAB, CR and LF) become U+FFFD.

#include "gridout/CellGridTypes.h"
#include "gridout/CellScan.h"
#include "gridout/TFileStringList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TCellGrid;
struct THTMLSettings;

class THTMLWriter {
public:
  explicit THTMLWriter(const TCellGrid& grid);

  // The document text, every line ended by CR LF.
  void Write(TFileStringList& out);

private:
  enum class Form : unsigned char { Header, Body };

  // What decides a cell's class and its opening tag (besides a merged span).
  struct CellLook {
    const FontSpec* font = nullptr;
    TColor background = clNone;
    TAlignment alignment = taLeftJustify;
    TVAlignment vAlignment = vtaTop;
    bool wordWrap = false;
    Form form = Form::Body;
    bool operator==(const CellLook&) const = default;
  };
  static constexpr std::uint32_t kNoTag = 0xFFFFFFFF;
  struct CachedLook {
    CellLook look;
    std::uint32_t tag = kNoTag;
  };
  // Rows are worked out per look class of the grid (two forms of four classes), unless
  // cells are merged or a row has looks of its own: then cell by cell.
  static constexpr std::uint32_t kClassKeys = 8;
  static constexpr std::uint32_t kCellByCell = 0xFFFFFFFF;

  void collectStyles();
  void writeProlog(TFileStringList& out) const;
  void writeStyleBlock(TFileStringList& out) const;
  void writeTableStart(TFileStringList& out) const;
  void writeRow(TFileStringList& out, int row, Form form);
  [[nodiscard]] std::uint32_t classKey(int row, Form form) const;
  std::uint32_t cellTag(std::size_t column, int row, Form form, std::uint32_t key);
  void writeClosing(TFileStringList& out) const;

  [[nodiscard]] CellLook lookOf(int realCol, int row, Form form) const;
  std::uint32_t tagFor(std::size_t column, const CellLook& look);
  [[nodiscard]] std::string styleDeclarations(const CellLook& look) const;
  [[nodiscard]] std::string widthAttribute(std::size_t column, Form form) const;
  [[nodiscard]] bool plainText(std::string_view text, TCellKind kind, Form form) const;
  void appendCellBody(std::string& out, std::string_view text, TCellKind kind, Form form) const;
  void appendContent(std::string& out, std::string_view text, TCellKind kind, Form form) const;
  void appendLink(std::string& out, std::string_view text, TCellKind kind, Form form) const;

  const TCellGrid& m_grid;
  const THTMLSettings& m_settings;
  int m_firstCol = 0;
  std::vector<int> m_realCols; // written columns, left to right
  int m_firstRow = 0;
  bool m_headerRow = false;
  std::vector<std::string> m_styles;                // declarations, by class number
  std::unordered_map<std::string, int> m_styleByDeclarations;
  std::vector<std::string> m_tags;                  // distinct opening tags, without spans
  std::unordered_map<std::string, std::uint32_t> m_tagNumbers;
  std::vector<std::array<CachedLook, 2>> m_lookCache; // per written column, the last two looks
  std::vector<std::uint32_t> m_classTags;           // by class key and written column
  bool m_cellByCell = false;                        // merged cells: no classes
  bool m_urlShow = false;
  std::string m_scratch;
  // Bytes that send a cell down the careful path, for text cells, text cells whose blanks
  // become "&nbsp;", and markup cells; all three also look for control characters (CR
  // among them) and non-ASCII bytes.
  TByteScan<4> m_escape;
  TByteScan<5> m_escapeBlanks;
  TByteScan<1> m_markup;
};

} // namespace foliant
