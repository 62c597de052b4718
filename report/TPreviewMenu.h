#pragma once
// The commands of the report preview: its popup menu and, made from the same items, the
// button column of the preview window. Items carry tags: negative for the commands,
// positive page numbers for the pages of the "Go to Page" submenu.

#include "report/TGDIPages.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

enum TPreviewCommand : int {
  ptNextPage = -1,
  ptPreviousPage = -2,
  ptGotoPage = -3,
  ptZoom = -4,
  ptBookmarks = -5,
  ptCopyPageText = -6,
  ptPrint = -7,
  ptPdfExport = -8,
  ptClose = -9,
  ptPageFit = -998,       // zoom -2
  ptPageWidth = -999,     // zoom -1
  ptZoomPercent = -1000,  // minus the percentage: -1025 is 25 %
  ptOutline = -2000,      // minus the outline entry's index
};

// The menu's texts, comma-separated as the program's resources hold them.
inline constexpr std::string_view kPreviewMenuCaptions =
    "&Next page,&Previous page,&Go to Page...,&Zoom...,&Bookmarks,Copy Page as &Text,P&rint,PDF &Export,&Close,"
    "Page fit,Page width";
inline constexpr std::string_view kPreviewPageCaptions = "Pages %d to %d,Page %d";
inline constexpr std::string_view kZoomPercentCaption = "%d %%";
// The preview window's page label.
inline constexpr std::string_view kPreviewPageLabel = "Page %d / %d";

struct TPreviewMenuItem {
  std::string Caption;
  int Tag = 0;
  bool Enabled = true;
  bool Visible = true;
  std::vector<TPreviewMenuItem> Items; // a submenu when not empty
};

// What the menu's enabled states depend on.
struct TPreviewMenuState {
  int PageCount = 0;
  int PreviewPage = 0; // 1-based; 0 when there are no pages
  bool UseOutlines = true;
  bool PrinterPresent = false;
  bool PdfExportAvailable = false;
  std::span<const TNamedPageReference> Outlines;
};

// The nine commands in menu order ("&Close" hidden: the window shows it as a button).
std::vector<TPreviewMenuItem> BuildPreviewMenu(const TPreviewMenuState& state);

// "Page %d" per page up to 10 pages; beyond, one "Pages %d to %d" group per ten pages
// holding its pages. The preview page's item is disabled.
std::vector<TPreviewMenuItem> GotoPageItems(int pageCount, int previewPage);
// "Page fit", "Page width", then 25, 50, 75, 100, 125, 150 and 200 %.
std::vector<TPreviewMenuItem> ZoomItems();
// The outline entries, each nested under the closest earlier entry of a smaller level.
std::vector<TPreviewMenuItem> OutlineItems(std::span<const TNamedPageReference> outlines);

// The zoom value a zoom item sets (-2 page fit, -1 page width, or percent).
constexpr int ZoomOfTag(int tag) { return ptZoomPercent - tag; }
constexpr bool IsZoomTag(int tag) { return tag <= ptPageFit && tag > ptOutline; }
constexpr bool IsOutlineTag(int tag) { return tag <= ptOutline; }
constexpr int OutlineIndexOfTag(int tag) { return ptOutline - tag; }

} // namespace foliant
