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

#include <QByteArray>
#include <QString>

namespace foliant {

class TCellGrid;

inline constexpr const char* kCFHTMLMimeType = "application/x-qt-windows-mime;value=\"HTML Format\"";

// The clipboard contents as plain data, built without touching the clipboard, so that a
// long list can be made into them away from the window's thread.
struct TGridClipboardData {
  QString text;      // text/plain
  QByteArray html;   // text/html; none for a plain copy
  QByteArray cfhtml; // the "HTML Format" bytes; none for a plain copy
};
[[nodiscard]] TGridClipboardData GridTextClipboardData(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly);
[[nodiscard]] TGridClipboardData GridHTMLClipboardData(const TCellGrid& grid);

// Replaces the clipboard's contents with `data` (on the window's thread). Throws as below.
void PublishToClipboard(const TGridClipboardData& data);

// Replace the clipboard's contents. Throw std::runtime_error when no GUI application runs.
void CopyRangeAsText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly);
void CopyAsText(const TCellGrid& grid); // the save range
void CopyAsHTML(const TCellGrid& grid);

} // namespace foliant
