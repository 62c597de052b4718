#pragma once
// The canvas on a QPainter: the printer, the preview widget, a QImage in tests.
//
// The painter's own transform is kept under the canvas: the canvas's device pixels are the
// painter's user space, so a caller can scale a page into a widget by setting a transform
// before drawing. Text is drawn as glyph runs of the very face files (and fallback faces)
// the measurer uses, at the advances the canvas computes, so what is drawn is what was
// measured; right-to-left and complex-script lines are shaped as they were measured
// (platform/gfx/TextShaping.h). Save/restore and clip rectangles map onto the painter's own
// save/restore and clip; a clip already set on the painter stays in force. A text's clip
// rectangle that holds the whole text is not passed on, as it would cut nothing.

#include "platform/gfx/Canvas.h"

class QPainter;

namespace foliant {

class QPainterCanvas final : public Canvas {
public:
  // `painter` must be active and outlive the canvas.
  QPainterCanvas(QPainter& painter, const DeviceInfo& device);
  ~QPainterCanvas() override;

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

private:
  void applyPen();
  void applyBrush();
  [[nodiscard]] bool textInside(const TextBox& box, const Rect& clip) const;
  [[nodiscard]] double glyphStretch() const;
  void drawGlyphs(const TextRun& run, double startX, double baselineY);
  void drawDecorations(double startX, double baselineY, double width);

  QPainter& m_painter;
  int m_painterSaves = 0;
};

} // namespace foliant
