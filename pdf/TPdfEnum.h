#pragma once
// The enhanced-metafile renderer behind TPdfCanvas::RenderEnhMetafile: it replays the
// records of one metafile (MS-EMF) as canvas operators, keeping the device-context states
// (mapping, world transform, pen, brush, font, colours, alignment, clip), the metafile's
// object table, path brackets and clipping, and turns the page-reference comments into
// outline entries, named destinations and link annotations.
//
// Private to the PDF writer: callers use TPdfCanvas::RenderEnhMetafile.

#include "pdf/PdfGeometry.h"
#include "platform/base/Color.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/LogFont.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace foliant {

class TPdfCanvas;

struct TPdfEnumPen {
  bool Null = false;
  TColor Color = 0;
  int Style = 0;       // PS_SOLID, PS_DASH, ...
  double Width = 0;    // logical units; 0 draws the thinnest line
};

struct TPdfEnumBrush {
  bool Null = false;
  TColor Color = 0xFFFFFF;
  int Style = 0;
};

struct TPdfEnumFont {
  LogFont Font;
  double Angle = 0;     // degrees, counter-clockwise
  double Ascent = 0;    // logical units, measured on the face
  double Descent = 0;
  double EmHeight = 0;  // cell height less internal leading
};

// One device-context state (saved and restored as a whole).
struct TPdfDcState {
  std::optional<Point> Position;  // none until a record sets it
  Size WindowExt{1, 1};
  Size ViewportExt{1, 1};
  Point WindowOrg;
  Point ViewportOrg;
  TXform World;
  std::optional<TPdfBox> MetaRegion;  // points
  std::optional<TPdfBox> Clip;        // points; none: the whole page
  int MapMode = 1;
  int PolyFillMode = 1;  // ALTERNATE
  int StretchMode = 1;
  int ArcDirection = 1;
  TPdfEnumPen Pen;
  TPdfEnumBrush Brush;
  TColor TextColor = 0;
  std::uint32_t TextAlign = 0;
  int BkMode = 2;  // OPAQUE
  TColor BkColor = 0xFFFFFF;
  TPdfEnumFont Font;
};

class TPdfEnum {
public:
  static constexpr int kMaxStates = 32;

  TPdfEnum(TPdfCanvas& canvas, const EmfHeader& header);

  // Translates one record; records outside the renderer's set are ignored.
  void EnumEmfRecord(const EmfRecordView& r);
  // Ends the replay: a path left open is dropped, a clip left applied is released.
  void Finish();

private:
  using TObject = std::variant<std::monostate, TPdfEnumPen, TPdfEnumBrush, TPdfEnumFont>;

  TPdfDcState& state() { return m_states[m_current]; }

  // --- state and objects (TPdfEnum.cpp)
  void header(const EmfRecordView& r);
  void saveDC();
  void restoreDC();
  void updateMapping();
  void setWorldTransform(const EmfRecordView& r, bool modify);
  void storeObject(std::uint32_t handle, TObject object);
  void selectObjectRecord(std::uint32_t handle);
  void createFontObject(const EmfRecordView& r);
  void setClip(std::optional<TPdfBox> clip);
  void intersectClipRect(const EmfRecordView& r);
  void extSelectClipRgn(const EmfRecordView& r);
  void setMetaRegion();

  // --- drawing (TPdfEnum_draw.cpp)
  [[nodiscard]] bool inPath() const { return m_inPath; }
  // Before painting: the clip rectangle of the state in force on the page.
  void applyClip();
  void preparePen();
  void prepareFill();
  void setFillColor(TColor c);
  void setStrokeColor(TColor c);
  void fillOrStroke(bool evenOdd);
  void endOpenFigure();
  void fillRectWithBrush(const TPdfBox& box);
  void moveTo(Point p);
  void lineTo(Point p);
  std::size_t beginOpenFigure(const std::vector<Point>& pts, bool fromCurrent);
  void polyBezier(const EmfRecordView& r, bool fromCurrent);
  void polyLine(const EmfRecordView& r, bool fromCurrent);
  void polygon(const EmfRecordView& r);
  void polyPoly(const EmfRecordView& r, bool closed);
  void polyDraw(const EmfRecordView& r);
  void shape(const EmfRecordView& r);
  void lineToRecord(const EmfRecordView& r);
  void setPixel(const EmfRecordView& r);
  void beginPath();
  void paintPath(std::uint32_t type);
  void fillRegion(const EmfRecordView& r);
  void bitBlt(const EmfRecordView& r);
  void stretchDib(const EmfRecordView& r);
  void drawBitmap(const EmfRecordView& r, std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                  Point src, Size srcSize, Point dest, Size destSize, std::optional<TColor> transparent);
  void gradientFill(const EmfRecordView& r);

  // --- text and comments (TPdfEnum_text.cpp)
  void drawExtTextOut(const EmfRecordView& r);
  void drawTextDecoration(double x, double y, double cosA, double sinA, double length, double size);
  void handleGdiComment(std::span<const std::uint8_t> data);

  // Points per logical unit along x and y (mapping, world scale and device scale).
  [[nodiscard]] double unitX() const;
  [[nodiscard]] double unitY() const;
  // A rectangle in logical units as a box in points.
  [[nodiscard]] TPdfBox logicalBox(const Rect& r) const;

  TPdfCanvas& m_canvas;
  double m_dpiX;
  double m_dpiY;
  std::vector<TObject> m_objects;
  std::array<TPdfDcState, kMaxStates + 1> m_states;
  int m_current = 0;
  bool m_inPath = false;
  // The clip written on the page (inside one q level of its own), if any.
  std::optional<TPdfBox> m_appliedClip;
  std::optional<int> m_dashStyle;  // the pen style whose dash was written last
};

} // namespace foliant
