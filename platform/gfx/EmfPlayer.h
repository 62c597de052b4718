#pragma once
// Replays a metafile's records onto any canvas: a QPainterCanvas for preview and printing,
// another EmfRecorder to copy a page (and add to it), a MeasuringCanvas to walk it.
//
// Handled: the mapping records, SAVEDC/RESTOREDC, INTERSECTCLIPRECT, object creation,
// selection (stock objects included) and deletion, the text state records, MOVETOEX, LINETO,
// RECTANGLE, ELLIPSE, POLYLINE/POLYGON (16 and 32 bits), BITBLT (pattern fill or bits),
// STRETCHDIBITS, EXTTEXTOUTW/A, GDICOMMENT. Other records are skipped.
// Damaged records raise EmfFormatError; drawing done before the error stays.

#include "platform/gfx/Canvas.h"
#include "platform/gfx/EmfReader.h"

namespace foliant {

// The canvas should have the metafile's reference device (see deviceOf) so that metric
// mapping modes and pixel sizes come out as recorded. `deviceOffset` shifts the whole page
// on the target device (it is added to every viewport origin), e.g. (-offsetX, -offsetY)
// to put a page's corner on the paper's corner of a printer.
void playEmf(const EmfReader& metafile, Canvas& target, Point deviceOffset = {});

// The reference device a metafile was recorded for (resolution rounded when within 0.05 of
// a whole number, so 600 stays 600 after the millimetre round trip).
DeviceInfo deviceOf(const EmfHeader& header);

} // namespace foliant
