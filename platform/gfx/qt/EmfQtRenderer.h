#pragma once
// Draws a recorded metafile page on a QPainter, scaled into a target rectangle of the
// painter's user space: the preview and the printer path of report and grid pages.

#include "platform/gfx/EmfReader.h"

class QPainter;
class QRectF;
class QImage;

namespace foliant {

// The whole page (its reference device size) is mapped onto `target`.
void renderEmf(QPainter& painter, const EmfReader& metafile, const QRectF& target);

// The page rendered on a white image of the given size (the page's own pixel size when
// width or height is 0), antialiased.
QImage renderEmfToImage(const EmfReader& metafile, int width = 0, int height = 0);

} // namespace foliant
