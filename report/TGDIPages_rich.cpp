// Formatted text laid into the pages.
#include "report/TGDIPages.h"

#include "report/ReportUnits.h"
#include "report/TRichTextDocument.h"

#include <algorithm>

namespace foliant {

void TGDIPages::WriteRichEditContent(const TRichTextDocument& content,
                                     const std::function<void(int placed, int length)>& progress) {
  if (!PageOpen())
    return;
  EnsureHeaderDrawn();
  const int dpiX = m_device.DpiX;
  const int dpiY = m_device.DpiY;
  const int left = PxToTwips(m_margins.left, dpiX);
  const int right = PxToTwips(m_device.PageWidthPx - m_margins.right, dpiX);
  const int bottom = PxToTwips(m_device.PageHeightPx - m_margins.bottom - m_footerGap, dpiY);

  const int length = content.TextLength();
  TRichTextDocument::TFormatRange range{0, {left, PxToTwips(m_y, dpiY), right, bottom}};
  bool freshPage = false;
  while (true) {
    // On a fresh page at least one line goes down, however high it is: a line that fits no
    // page must not open pages without end.
    const TRichTextDocument::TFormatResult placed = content.formatRange(PageCanvas(), range, true, freshPage);
    if (placed.Next > range.First)
      m_pageText += content.PlainText(range.First, placed.Next) + "\r\n";
    for (const TRichTextDocument::TPlacedLink& link : placed.Links)
      DefineLinkPx(link.Target, link.RectPx, PageCount());
    m_y = TwipsToPx(placed.BottomTwips, dpiY);
    if (progress)
      progress(std::min(placed.Next, length), length);
    if (placed.Next >= length)
      break;
    OpenNewPage();
    DrawPageHeader();
    // The page's text starts below its header, whatever its height.
    range = {placed.Next, {left, PxToTwips(m_y, dpiY), right, bottom}};
    freshPage = true;
  }
}

} // namespace foliant
