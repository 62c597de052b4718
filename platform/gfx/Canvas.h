#pragma once
// The drawing surface of the engines, in the manner of a GDI device context: logical units
// under a mapping mode, a selected font, pen and brush, text colour, background mode and
// text alignment, a clip rectangle and a save/restore stack.
//
// The base class keeps that state, converts between logical and device units and measures
// text; backends override the protected paint hooks. Backends: EmfRecorder (metafile bytes),
// MeasuringCanvas (measures, draws nothing), QPainterCanvas (platform/gfx/qt: printer,
// preview widget, QImage).
//
// Colours are TColor values (0x00BBGGRR); system colours are resolved when set.
// Text is UTF-8 except where a metafile needs UTF-16 (extTextOut, fitCount).
// A canvas belongs to one thread.

#include "platform/base/Color.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceInfo.h"
#include "platform/gfx/GdiConstants.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/LogFont.h"
#include "platform/gfx/SizedFont.h"
#include "platform/gfx/TextMetrics.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

struct Pen {
  int style = PS_SOLID;
  int width = 0; // logical units; 0 draws one device pixel
  TColor color = clBlack;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  int style = BS_SOLID; // BS_SOLID or BS_NULL
  TColor color = clWhite;
  bool operator==(const Brush&) const = default;
};

// One text output as backends receive it: logical coordinates, one advance per UTF-16 unit.
struct TextRun {
  Point origin;               // reference point, read with the canvas's text alignment
  std::uint32_t options = 0;  // ETO_OPAQUE, ETO_CLIPPED, ETO_RTLREADING
  std::optional<Rect> rect;   // clipping/opaque rectangle
  std::u16string_view text;
  std::span<const int> dx;    // text.size() advances
};

class Canvas {
public:
  explicit Canvas(const DeviceInfo& device);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  [[nodiscard]] const DeviceInfo& device() const { return m_device; }

  // --- Mapping (logical -> device: (L - windowOrg) x viewportExt / windowExt + viewportOrg).
  // The metric modes fix the scale from the device resolution, y growing upward.
  void setMapMode(MapMode mode);
  [[nodiscard]] MapMode mapMode() const { return m_state.mapMode; }
  void setWindowOrg(Point origin);
  void setWindowExt(Size extent);     // isotropic/anisotropic modes only
  void setViewportOrg(Point origin);  // device pixels
  void setViewportExt(Size extent);   // isotropic/anisotropic modes only
  [[nodiscard]] Point windowOrg() const { return m_state.windowOrg; }
  [[nodiscard]] Size windowExt() const { return m_state.windowExt; }
  [[nodiscard]] Point viewportOrg() const { return m_state.viewportOrg; }
  [[nodiscard]] Size viewportExt() const { return m_state.viewportExt; }
  // Device pixels per logical unit (negative where the axes point opposite ways).
  [[nodiscard]] double scaleX() const { return m_scaleX; }
  [[nodiscard]] double scaleY() const { return m_scaleY; }
  [[nodiscard]] Point lpToDp(Point p) const;
  [[nodiscard]] Point dpToLp(Point p) const;
  [[nodiscard]] Rect lpToDp(const Rect& r) const;
  [[nodiscard]] Rect dpToLp(const Rect& r) const;
  [[nodiscard]] double deviceX(double x) const { return (x - m_state.windowOrg.x) * m_scaleX + m_state.viewportOrg.x; }
  [[nodiscard]] double deviceY(double y) const { return (y - m_state.windowOrg.y) * m_scaleY + m_state.viewportOrg.y; }

  // --- Selected objects and text state.
  void setFont(const LogFont& font);
  [[nodiscard]] const LogFont& font() const { return m_state.font; }
  void setPen(const Pen& pen);
  [[nodiscard]] const Pen& pen() const { return m_state.pen; }
  // The brush fills rectangles, ellipses and polygons. It does not change the background
  // mode: text is drawn on a box of the background colour until setBkMode(TRANSPARENT).
  void setBrush(const Brush& brush);
  [[nodiscard]] const Brush& brush() const { return m_state.brush; }
  void setTextColor(TColor color);
  [[nodiscard]] TColor textColor() const { return m_state.textColor; }
  void setBkColor(TColor color);
  [[nodiscard]] TColor bkColor() const { return m_state.bkColor; }
  void setBkMode(int mode); // TRANSPARENT or OPAQUE
  [[nodiscard]] int bkMode() const { return m_state.bkMode; }
  void setTextAlign(std::uint32_t align); // TA_ flags
  [[nodiscard]] std::uint32_t textAlign() const { return m_state.textAlign; }
  // Spreads `extra` logical units over the blanks of every following text output until
  // called with (0, 0), as SetTextJustification does; the advances carry it.
  void setTextJustification(int extra, int breakCount);

  // --- State stack and clipping.
  // Saves the whole state; returns the new depth (1 for the first save).
  int save();
  // Restores the most recent save; does nothing when nothing is saved.
  void restore();
  [[nodiscard]] int saveDepth() const { return static_cast<int>(m_saved.size()); }
  // Narrows the clip region to its overlap with `r` (logical units).
  void intersectClipRect(const Rect& r);
  // The clip rectangle (the whole device surface when nothing clips) converted to logical
  // units edge by edge, as GetClipBox gives it: `top` is the logical y of its upper edge,
  // so with y growing upward top > bottom.
  [[nodiscard]] Rect clipBox() const;

  // --- Measuring with the selected font, in logical units.
  [[nodiscard]] TextMetrics textMetrics() const;
  [[nodiscard]] Size textExtent(std::string_view utf8) const; // width, metrics height
  [[nodiscard]] int textWidth(std::string_view utf8) const;
  [[nodiscard]] int textHeight(std::string_view utf8) const;
  [[nodiscard]] int fitCount(std::u16string_view text, int maxExtent, std::vector<int>* partialExtents = nullptr) const;
  [[nodiscard]] std::size_t fitBytes(std::string_view utf8, int maxExtent) const;
  // Whole-unit advances of the selected font (plus any text justification).
  void charAdvances(std::u16string_view text, std::vector<int>& dx) const;
  // The selected font at this canvas's logical scale.
  [[nodiscard]] const SizedFont& sizedFont() const;

  // --- Drawing.
  void moveTo(Point p);
  [[nodiscard]] Point currentPosition() const { return m_state.position; }
  void lineTo(Point p);                          // pen, from the current position
  void rectangle(const Rect& r);                 // pen outline, brush inside
  void ellipse(const Rect& r);
  void polyline(std::span<const Point> points);  // pen
  void polygon(std::span<const Point> points);   // pen outline, brush inside
  void fillRect(const Rect& r);                  // brush only, no outline

  // Text at a point, read by the text alignment; the background mode decides the box.
  void textOut(Point p, std::string_view utf8);
  // ExtTextOut: `dx` empty means the font's own advances.
  void extTextOut(Point p, std::uint32_t options, const Rect* rect, std::u16string_view text, std::span<const int> dx = {});
  // Text clipped to `r`; opaque on the brush colour unless the brush is BS_NULL.
  void textRect(const Rect& r, Point p, std::string_view utf8);
  // DrawText: formats text in `r` by DT_ flags (alignment, DT_VCENTER/DT_BOTTOM for single
  // lines, DT_WORDBREAK, DT_SINGLELINE, DT_EXPANDTABS, DT_NOPREFIX, DT_END_ELLIPSIS,
  // DT_EDITCONTROL breaks words longer than a line, DT_NOCLIP, DT_CALCRECT measures only
  // and sets r.right and r.bottom). Lines go down the device whatever the y direction.
  // Returns the height of the text in logical units. DT_RTLREADING is accepted and ignored.
  int drawText(Rect& r, std::string_view utf8, std::uint32_t flags);

  // A bitmap stretched into `dest` (logical units) with a raster operation.
  void stretchBitmap(const Rect& dest, const Bitmap& bitmap, std::uint32_t rop = SRCCOPY);

  // A private comment record (MS-EMF EMR_GDICOMMENT); only metafile backends keep it.
  void gdiComment(std::span<const std::uint8_t> data);

  // False for a canvas whose paint hooks do nothing (MeasuringCanvas): text outputs then
  // skip what only a painter needs (UTF-16 text, per-character advances).
  [[nodiscard]] virtual bool paints() const { return true; }

protected:
  enum class StateItem { MapMode, WindowOrg, WindowExt, ViewportOrg, ViewportExt, Font, Pen, Brush,
                         TextColor, BkColor, BkMode, TextAlign, Position };
  // Where a text run lies under the current alignment and font, in logical units.
  struct TextBox {
    double left = 0;     // start of the first character
    double baseline = 0;
    double top = 0;      // top of the character cells
    int width = 0;       // sum of the advances
    int height = 0;      // cell height (ascent + descent)
    double down = 1;     // +1 or -1: the logical direction of "down the page"
  };
  [[nodiscard]] TextBox textBox(const TextRun& run) const;

  // Hooks, called after the base class has updated its state. Coordinates are logical.
  virtual void stateChanged(StateItem) {}
  virtual void stateSaved() {}
  virtual void stateRestored() {}
  virtual void clipIntersected(const Rect&) {}
  virtual void paintLine(Point, Point) {}
  virtual void paintRectangle(const Rect&) {}
  virtual void paintEllipse(const Rect&) {}
  virtual void paintPoly(std::span<const Point>, bool /*closed*/) {}
  virtual void paintFillRect(const Rect&) {}
  virtual void paintText(const TextRun&) {}
  virtual void paintBitmap(const Rect&, const Bitmap&, std::uint32_t) {}
  virtual void paintComment(std::span<const std::uint8_t>) {}

private:
  struct State {
    MapMode mapMode = MM_TEXT;
    Point windowOrg;
    Size windowExt{1, 1};
    Point viewportOrg;
    Size viewportExt{1, 1};
    LogFont font;
    Pen pen;
    Brush brush;
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = OPAQUE;
    std::uint32_t textAlign = 0;
    int justifyExtra = 0;
    int justifyBreaks = 0;
    Point position;
    std::optional<Rect> clip; // device pixels, normalized
  };

  void updateScale();
  void invalidateFont() { m_sizedFont.reset(); }

  DeviceInfo m_device;
  State m_state;
  std::vector<State> m_saved;
  double m_scaleX = 1;
  double m_scaleY = 1;
  mutable std::optional<SizedFont> m_sizedFont;
  mutable std::vector<int> m_dxScratch;
  // Reused by every text output, so drawing a page of short texts does not allocate per text.
  std::u16string m_textScratch;
  std::vector<int> m_advanceScratch;
};

} // namespace foliant
