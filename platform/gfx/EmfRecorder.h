#pragma once
// A canvas that records an enhanced metafile (MS-EMF) of one page: real bytes, little-endian,
// with a complete EMR_HEADER (bounds, frame in .01 mm, reference device size in pixels and
// millimetres, record, byte and handle counts) and EMR_EOF.
//
// State is written lazily: fonts, pens, brushes, colours, alignment and mapping reach the
// metafile only when a drawing call needs them, and only when they differ from what the
// metafile already has. Records emitted: SETMAPMODE, SETWINDOWORGEX/EXTEX,
// SETVIEWPORTORGEX/EXTEX, EXTCREATEFONTINDIRECTW, CREATEPEN, CREATEBRUSHINDIRECT,
// SELECTOBJECT, DELETEOBJECT, SETTEXTCOLOR, SETBKCOLOR, SETBKMODE, SETTEXTALIGN, MOVETOEX,
// LINETO, RECTANGLE, ELLIPSE, POLYLINE16/POLYGON16 (POLYLINE/POLYGON beyond 16 bits),
// BITBLT (PATCOPY, no bits: fillRect), EXTTEXTOUTW (with the advance array), STRETCHDIBITS,
// SAVEDC, RESTOREDC, INTERSECTCLIPRECT, GDICOMMENT.

#include "platform/gfx/Canvas.h"
#include "platform/gfx/EmfRecordWriter.h"

#include <array>
#include <optional>
#include <vector>

namespace foliant {

class EmfRecorder final : public Canvas {
public:
  // A page of device.width x device.height pixels at the device's resolution (the
  // reference device: a printer, or the screen when none is installed).
  explicit EmfRecorder(const DeviceInfo& device);
  ~EmfRecorder() override;

  // Ends the page (EMR_EOF, header totals) and returns its bytes. Drawing afterwards
  // throws std::logic_error.
  std::vector<std::uint8_t> finish();

  [[nodiscard]] std::uint32_t recordCount() const { return m_out.records(); }

protected:
  void stateSaved() override;
  void stateRestored() override;
  void clipIntersected(const Rect& r) override;
  void paintLine(Point from, Point to) override;
  void paintRectangle(const Rect& r) override;
  void paintEllipse(const Rect& r) override;
  void paintPoly(std::span<const Point> points, bool closed) override;
  void paintFillRect(const Rect& r) override;
  void paintText(const TextRun& run) override;
  void paintBitmap(const Rect& dest, const Bitmap& bitmap, std::uint32_t rop) override;
  void paintComment(std::span<const std::uint8_t> data) override;

private:
  enum ObjectKind { kPen, kBrush, kFont, kKinds };
  // What the metafile's device context holds at this point of the recording.
  struct Recorded {
    MapMode mapMode = MM_TEXT;
    Point windowOrg, viewportOrg;
    Size windowExt{1, 1}, viewportExt{1, 1};
    Pen pen;
    Brush brush;
    std::optional<LogFont> font; // the system font until one is selected
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = OPAQUE;
    std::uint32_t textAlign = 0;
    Point position;
    std::array<std::uint32_t, kKinds> handles{}; // 0: a stock object
  };

  void ensureOpen() const;
  void syncMapping();
  void syncPosition();
  void syncPen();
  void syncBrush();
  void syncTextState(bool needBkColor);
  void selectNew(ObjectKind kind);
  void releaseIfUnused(std::uint32_t handle);
  std::uint32_t allocateHandle();
  void writeU32Record(std::uint32_t type, std::uint32_t value);
  void writePointRecord(std::uint32_t type, Point p);
  void writeSizeRecord(std::uint32_t type, Size s);
  void writeRectRecord(std::uint32_t type, const Rect& r);
  void addBounds(const Rect& logical);
  void addDeviceBounds(Rect device);
  [[nodiscard]] Rect textBounds(const TextRun& run) const;

  EmfRecordWriter m_out;
  Recorded m_rec;
  std::vector<Recorded> m_recSaved;
  std::vector<bool> m_handleUsed{true}; // index 0 is reserved
  std::uint32_t m_maxHandle = 0;
  Rect m_bounds{0, 0, -1, -1};
  bool m_hasBounds = false;
  bool m_finished = false;
};

} // namespace foliant
