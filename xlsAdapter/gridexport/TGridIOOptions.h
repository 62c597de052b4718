#pragma once
// What the grid export writes into a workbook and how it treats an existing file. The
// import options are kept for the settings that store them; the export reads none of them.

#include "platform/os/TOverwriteMode.h"

#include <string>

namespace foliant {

struct TGridIOOptions {
  bool ImportFormulas = true;
  bool ImportImages = true;
  bool ImportCellFormats = true;
  bool ImportCellProperties = false;
  bool ImportCellSizes = true;
  bool ImportClearCells = true;
  bool ImportLockedCellsAsReadonly = false;
  // An existing target: omNever adds the grid to it as a new sheet, omAlways replaces it,
  // omWarn asks (ExportOverwriteMessage, "%s" standing for the file name) and replaces it
  // only on Yes.
  TOverwriteMode ExportOverwrite = omNever;
  std::string ExportOverwriteMessage = "File %s already exists\rOk to overwrite ?";
  // Formula cells (TCellKind ckFormula) become formulas; otherwise they stay text.
  bool ExportFormulas = true;
  // Texts are entered as what they read as (number, percentage, currency, boolean,
  // date-time); off: every text cell is written as text.
  bool ExportCellFormats = true;
  // Each cell's font, colours, alignment and borders.
  bool ExportCellProperties = true;
  // Column widths and row heights.
  bool ExportCellSizes = true;
  // Hidden grid columns too, as hidden sheet columns.
  bool ExportHiddenColumns = false;
  // Cell pictures (TGridExcelIOEvents::OnGetCellPicture).
  bool ExportImages = true;
  // A cell is locked only when the grid makes it read-only (the staging grid has no
  // read-only cells, so every cell is then unlocked).
  bool ExportReadonlyCellsAsLocked = false;
  // With a word-wrapping grid every cell wraps its text.
  bool ExportWordWrapped = false;
  // Off: markup cells (ckMarkup) are reduced to their text.
  bool ExportHTMLTags = true;
  // Off: rich-text cells (ckRichText) are reduced to their plain text.
  bool ExportRawRTF = false;
  // Open the written file with its program.
  bool ExportShowInExcel = false;
  // The grid's lines become cell borders.
  bool ExportHardBorders = false;
  bool ExportShowGridLines = true;
  // Print scale, orientation, header, footer and print titles.
  bool ExportPrintOptions = true;
  bool ImportPrintOptions = true;
  bool ImportActiveSheet = false;
  bool ExportSummaryRowsBelowDetail = false;
  // Off: the grid's cell text offsets are taken off widths and heights.
  bool ExportCellMargins = false;
  // Colours are matched against the palette without changing it; off: palette entries no
  // format uses are redefined to the exact colours.
  bool UseExcelStandardColorPalette = true;

  // Copies the import options that settings keep together (ImportCellProperties,
  // ImportCellSizes, ImportCellFormats, ImportClearCells, ImportImages, ImportPrintOptions,
  // ImportActiveSheet).
  void Assign(const TGridIOOptions& source) {
    ImportCellProperties = source.ImportCellProperties;
    ImportCellSizes = source.ImportCellSizes;
    ImportCellFormats = source.ImportCellFormats;
    ImportClearCells = source.ImportClearCells;
    ImportImages = source.ImportImages;
    ImportPrintOptions = source.ImportPrintOptions;
    ImportActiveSheet = source.ImportActiveSheet;
  }

  bool operator==(const TGridIOOptions&) const = default;
};

} // namespace foliant
