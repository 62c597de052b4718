#pragma once
// Options of the grid's HTML writer.

#include <string>
#include <vector>

namespace foliant {

struct THTMLSettings {
  bool AutoPreview = false;         // open the written file afterwards
  bool ConvertSpecialChars = false; // body cells: accented letters and symbols as named entities
  bool NonBreakingText = false;     // body cells: every blank becomes "&nbsp;"
  bool SaveColor = true;            // write background and text colours
  bool SaveFonts = true;            // kept with the settings; fonts are always written
  std::string FooterFile;           // a file whose lines follow the document
  std::string HeaderFile;           // a file whose lines precede the document
  int BorderSize = 1;               // table border attribute
  int CellSpacing = 0;              // table cellspacing attribute
  int CellPadding = 0;              // table cellpadding attribute
  std::string TableStyle;           // extra attributes of the table element
  std::string PrefixTag;            // text after HeaderText, before the style block
  std::string SuffixTag;            // line after the table
  std::string Summary;              // table summary attribute
  std::string HeaderText;           // text at the start of the document (after the prolog)
  std::string FooterText;           // line after the suffix
  int Width = 100;                  // table width in percent
  std::vector<int> ColWidths;       // optional cell widths by column
  bool XHTML = false;               // write the XHTML prolog and the HTML element
  bool ExportImages = true;         // write cell pictures

  // Copies every option but ExportImages and ColWidths.
  void Assign(const THTMLSettings& source) {
    const bool exportImages = ExportImages;
    std::vector<int> colWidths = std::move(ColWidths);
    *this = source;
    ExportImages = exportImages;
    ColWidths = std::move(colWidths);
  }
};

} // namespace foliant
