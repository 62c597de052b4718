#pragma once
// The painted preview page: the paint box of a TReportPreview as an image. The page is
// drawn anti-aliased from its stored metafile on white inside a grey frame, with a drop
// shadow and the arrows to the previous and next page.

#include <QColor>
#include <QImage>

namespace foliant {

class TReportPreview;

// Renders the preview page at the preview's zoom; `background` fills the border around
// the page. A page whose metafile cannot be read is shown blank with the error's text.
QImage RenderPreviewPage(const TReportPreview& preview, const QColor& background);

} // namespace foliant
