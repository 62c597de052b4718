#pragma once
// Putting the staging grid on the system clipboard (needs a running QGuiApplication).
//
// Plain copy: text/plain, the clipboard text of the block (GridRangeAsText) with Linux line
// ends (LF).
// HTML copy: each flavour under its own type, as Linux programs paste them: text/html, a
// UTF-8 document holding the grid's HTML table; text/plain, the tab-separated text of the
// save range (as the plain copy); and the Windows "HTML Format" bytes (MakeCFHTML) under
// application/x-qt-windows-mime;value="HTML Format" for programs that ask for that format.

#include "gridout/CellGridTypes.h"

#include <memory>

class QMimeData;

namespace foliant {

class TCellGrid;

inline constexpr const char* kCFHTMLMimeType = "application/x-qt-windows-mime;value=\"HTML Format\"";

// The clipboard contents, built without touching the clipboard.
std::unique_ptr<QMimeData> GridTextMimeData(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly);
std::unique_ptr<QMimeData> GridHTMLMimeData(const TCellGrid& grid);

// Replace the clipboard's contents. Throw std::runtime_error when no GUI application runs.
void CopyRangeAsText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly);
void CopyAsText(const TCellGrid& grid); // the save range
void CopyAsHTML(const TCellGrid& grid);

} // namespace foliant
