/*
 * Builds the preview's menu item trees from the comma-separated caption strings and a
 * TPreviewMenuState. BuildPreviewMenu lays out the nine top-level commands, then fills the zoom
 * submenu from ZoomItems, and fills the "Go to Page" and bookmarks submenus from GotoPageItems and
 * OutlineItems only when those commands are enabled. Tags carry the command: page items use their
 * positive page number, while zoom and outline items are offsets below their base tags. The
 * outline span in the state is only read; every item tree is returned by value.
 */
#include "report/TPreviewMenu.h"

#include "report/ReportText.h"

#include <array>
#include <utility>

namespace foliant {
namespace {

// The texts of a comma-separated resource string.
std::vector<std::string> ResourceTexts(std::string_view text) {
  // Splits at every comma and keeps empty pieces: "a,,b" gives three texts, and empty input gives
  // one empty text.
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    out.emplace_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos)
      return out;
    from = comma + 1;
  }
}

// Both the page count above which pages are grouped and the size of each group.
constexpr int kPagesPerGroup = 10;

TPreviewMenuItem PageItem(const std::string& format, int page, int previewPage) {
  // The tag is the page number, and the item of the page on view is disabled.
  return {FormatIntegers(format, {page}), page, page != previewPage, true, {}};
}

} // namespace

std::vector<TPreviewMenuItem> GotoPageItems(int pageCount, int previewPage) {
  const std::vector<std::string> captions = ResourceTexts(kPreviewPageCaptions);
  const std::string& groupCaption = captions.at(0);
  const std::string& pageCaption = captions.at(1);
  std::vector<TPreviewMenuItem> items;
  if (pageCount <= kPagesPerGroup) {
    for (int page = 1; page <= pageCount; ++page)
      items.push_back(PageItem(pageCaption, page, previewPage));
    return items;
  }
  // Groups start at 1, 11, 21 and so on. For 23 pages, the third group is captioned "Pages 21 to
  // 30" and holds pages 21 to 23.
  for (int first = 1; first <= pageCount; first += kPagesPerGroup) {
    // The caption names a full group of ten, also for the last, shorter group.
    TPreviewMenuItem group{FormatIntegers(groupCaption, {first, first + kPagesPerGroup - 1}), 0, true, true, {}};
    for (int page = first; page < first + kPagesPerGroup && page <= pageCount; ++page)
      group.Items.push_back(PageItem(pageCaption, page, previewPage));
    items.push_back(std::move(group));
  }
  return items;
}

std::vector<TPreviewMenuItem> ZoomItems() {
  const std::vector<std::string> captions = ResourceTexts(kPreviewMenuCaptions);
  // Captions 9 and 10 are "Page fit" and "Page width"; at() throws when the resource string has
  // fewer pieces.
  std::vector<TPreviewMenuItem> items{{captions.at(9), ptPageFit, true, true, {}}, {captions.at(10), ptPageWidth, true, true, {}}};
  for (int percent : std::array{25, 50, 75, 100, 125, 150, 200})
    items.push_back({FormatIntegers(kZoomPercentCaption, {percent}), ptZoomPercent - percent, true, true, {}});
  return items;
}

std::vector<TPreviewMenuItem> OutlineItems(std::span<const TNamedPageReference> outlines) {
  std::vector<TPreviewMenuItem> root;
  // The open chain of parents: each one's level and its submenu. An entry is added only to
  // the last parent's submenu, after the chain was cut back to that parent, so no submenu
  // the chain still holds can move.
  std::vector<std::pair<int, std::vector<TPreviewMenuItem>*>> chain;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const int level = outlines[i].Ref.PageRect.bottom;
    // Parents of the same or a deeper level are dropped, so levels 0, 1, 1, 0 give a first entry
    // with two children and a second top-level entry.
    while (!chain.empty() && chain.back().first >= level)
      chain.pop_back();
    std::vector<TPreviewMenuItem>& siblings = chain.empty() ? root : *chain.back().second;
    // The tag encodes the entry's index: index 3 gives -2003, and OutlineIndexOfTag returns 3.
    siblings.push_back({outlines[i].Name, ptOutline - static_cast<int>(i), true, true, {}});
    chain.emplace_back(level, &siblings.back().Items);
  }
  return root;
}

std::vector<TPreviewMenuItem> BuildPreviewMenu(const TPreviewMenuState& state) {
  const std::vector<std::string> c = ResourceTexts(kPreviewMenuCaptions);
  const bool hasNext = state.PreviewPage < state.PageCount;
  const bool hasPrevious = state.PreviewPage > 1;
  const bool hasOutlines = state.UseOutlines && !state.Outlines.empty();
  std::vector<TPreviewMenuItem> menu{
      {c.at(0), ptNextPage, hasNext, true, {}},
      {c.at(1), ptPreviousPage, hasPrevious, true, {}},
      {c.at(2), ptGotoPage, state.PageCount >= 2, true, {}},
      {c.at(3), ptZoom, true, true, ZoomItems()},
      {c.at(4), ptBookmarks, hasOutlines, true, {}},
      {c.at(5), ptCopyPageText, true, true, {}},
      {c.at(6), ptPrint, state.PrinterPresent, true, {}},
      {c.at(7), ptPdfExport, state.PdfExportAvailable, true, {}},
      {c.at(8), ptClose, true, false, {}},
  };
  // The page submenu is filled under the same two-page condition that enables "Go to Page".
  if (state.PageCount >= 2)
    menu[2].Items = GotoPageItems(state.PageCount, state.PreviewPage);
  if (hasOutlines)
    menu[4].Items = OutlineItems(state.Outlines);
  return menu;
}

} // namespace foliant
