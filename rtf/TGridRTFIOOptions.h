#pragma once
// What the grid export writes and how it treats an existing file.

#include "platform/os/TOverwriteMode.h"
#include "rtf/TRTFPage.h"

#include <optional>

#include <string>

namespace foliant {

struct TGridRTFIOOptions {
  // Each cell's font, size, colour, alignment, bold, italic and underline.
  bool ExportCellProperties = true;
  // Hidden columns too, in their real places.
  bool ExportHiddenColumns = false;
  TOverwriteMode ExportOverwrite = omNever;
  // The question asked under omWarn; "%s" stands for the file name.
  std::string ExportOverwriteMessage = "File already exists\rOk to overwrite ?";
  // Markup cells (TCellKind ckMarkup) holding closing tags are converted to formatting.
  bool ConvertHTML = true;
  // Open the written file with its associated program.
  bool ExportShowInWord = false;
  // Cell shading (together with ExportMsWordFeatures).
  bool ExportBackGround = false;
  bool ExportMsWordFeatures = true;
  // Pictures of cells whose graphic is a TCellGraphicKind::Picture.
  bool ExportImages = false;
  // Rich-text cells (ckRichText) holding a whole RTF document keep their formatting.
  bool ExportRTFCell = true;
  // Only the selected cells (and fixed cells) keep their text; columns are the selection's.
  bool ExportSelectedCells = false;
  bool ExportBorders = true;
  // Centred paragraphs before and after the table (none when empty).
  std::string Title;
  std::string Footer;
  // Centred at the top of every page (none when empty).
  std::string PageHeader;
  // The paper the document is laid out on, upright: the table turns it on its side where
  // that lays its columns out in fewer strips. None: the reader's default page (Letter).
  std::optional<TRTFPage> Paper;

  bool operator==(const TGridRTFIOOptions&) const = default;
};

} // namespace foliant
