// The record dispatch of the metafile renderer, its device-context states, mapping,
// object table and clipping.
#include "pdf/TPdfEnum.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/SizedFont.h"

#include <algorithm>
#include <cmath>

namespace foliant {
namespace {

// These are the mode values that setWorldTransform compares against the mode field of
// EMR_MODIFYWORLDTRANSFORM. Any other mode leaves the world transform untouched and skips the
// mapping update.
constexpr int MWT_IDENTITY = 1;
constexpr int MWT_LEFTMULTIPLY = 2;
constexpr int MWT_RIGHTMULTIPLY = 3;
constexpr int MWT_SET = 4;
// extSelectClipRgn acts on only these two region modes. Any other mode leaves the clip as it is.
constexpr std::uint32_t RGN_AND = 1;
constexpr std::uint32_t RGN_COPY = 5;
constexpr std::uint32_t kDefaultTextColor = 0x1FFFFFFF;  // "no colour set": black
// A font larger than this (logical units) is measured at this size: damaged records must
// not overflow the metrics.
constexpr int kMaxFontHeight = 1 << 20;

// Logical units per inch of the metric mapping modes; 0 for the others.
int unitsPerInch(int mapMode) {
  // Example: MM_LOMETRIC gives 254, so updateMapping sets a window extent of 254 against a
  // viewport of the device DPI, and 254 logical units then span one inch of device pixels.
  switch (mapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

// A NaN or infinite term would spoil every later coordinate, so setWorldTransform checks all six
// terms before adopting or combining a transform.
bool finite(const TXform& x) {
  return std::isfinite(x.M11) && std::isfinite(x.M12) && std::isfinite(x.M21) && std::isfinite(x.M22) &&
         std::isfinite(x.Dx) && std::isfinite(x.Dy);
}

// The reserved value becomes black (0). Any other value keeps only its low 24 bits, so the top
// byte never reaches the canvas.
TColor colorOf(std::uint32_t value) { return value == kDefaultTextColor ? 0 : static_cast<TColor>(value & 0xFFFFFF); }

// An absent box means no restriction, so the result is b itself. Otherwise the two boxes are
// intersected.
std::optional<TPdfBox> intersectBoxes(const std::optional<TPdfBox>& a, const TPdfBox& b) {
  return a ? IntersectBoxes(*a, b) : b;
}

} // namespace

// A header without a positive DPI falls back to 96 on that axis. updateMapping uses this DPI as
// the viewport extent of the metric map modes.
TPdfEnum::TPdfEnum(TPdfCanvas& canvas, const EmfHeader& header)
    : m_canvas(canvas), m_dpiX(header.dpiX() > 0 ? header.dpiX() : 96), m_dpiY(header.dpiY() > 0 ? header.dpiY() : 96) {
  // Handle 0 is rejected by storeObject, so the table holds handles + 1 slots and indices
  // 1..handles are usable. Example: header.handles 5 gives six slots.
  m_objects.resize(static_cast<std::size_t>(header.handles) + 1);
  // The canvas mapping must reflect the initial state before the first record draws anything.
  updateMapping();
}

// Example: FactorX 2, WorldFactorX -0.5 and DevScale 0.75 give 2 * 0.5 * 0.75 = 0.75 points per
// logical unit. The absolute value keeps a mirrored world transform from giving negative pen
// widths.
double TPdfEnum::unitX() const { return m_canvas.FactorX * std::fabs(m_canvas.WorldFactorX) * m_canvas.DevScale; }
double TPdfEnum::unitY() const { return m_canvas.FactorY * std::fabs(m_canvas.WorldFactorY) * m_canvas.DevScale; }
TPdfBox TPdfEnum::logicalBox(const Rect& r) const { return m_canvas.BoxI({r.left, r.top, r.right, r.bottom}); }

// Mapping records (window and viewport extents and origins, map mode) call updateMapping at once,
// because drawing reads only the factors that updateMapping copies into the canvas. The other
// setters only store a value that later drawing reads from the state.
void TPdfEnum::EnumEmfRecord(const EmfRecordView& r) {
  TPdfDcState& s = state();
  switch (r.type()) {
    case EMR_HEADER: header(r); break;
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16: polyBezier(r, false); break;
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: polyBezier(r, true); break;
    case EMR_POLYGON: case EMR_POLYGON16: polygon(r); break;
    case EMR_POLYLINE: case EMR_POLYLINE16: polyLine(r, false); break;
    case EMR_POLYLINETO: case EMR_POLYLINETO16: polyLine(r, true); break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: polyPoly(r, false); break;
    case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: polyPoly(r, true); break;
    case EMR_POLYDRAW: case EMR_POLYDRAW16: polyDraw(r); break;
    case EMR_SETWINDOWEXTEX: s.WindowExt = r.sizeL(8); updateMapping(); break;
    case EMR_SETWINDOWORGEX: s.WindowOrg = r.pointL(8); updateMapping(); break;
    case EMR_SETVIEWPORTEXTEX: s.ViewportExt = r.sizeL(8); updateMapping(); break;
    case EMR_SETVIEWPORTORGEX: s.ViewportOrg = r.pointL(8); updateMapping(); break;
    case EMR_SETMAPMODE: s.MapMode = r.i32(8); updateMapping(); break;
    case EMR_SETPIXELV: setPixel(r); break;
    case EMR_SETBKMODE: s.BkMode = r.i32(8); break;
    case EMR_SETPOLYFILLMODE: s.PolyFillMode = r.i32(8); break;
    case EMR_SETSTRETCHBLTMODE: s.StretchMode = r.i32(8); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.u32(8); break;
    case EMR_SETARCDIRECTION: s.ArcDirection = r.i32(8); break;
    // Both colour records go through colorOf, so the reserved "no colour" value draws black rather
    // than its low bits.
    case EMR_SETTEXTCOLOR: s.TextColor = colorOf(r.u32(8)); break;
    case EMR_SETBKCOLOR: s.BkColor = colorOf(r.u32(8)); break;
    case EMR_MOVETOEX: moveTo(r.pointL(8)); break;
    case EMR_SETMETARGN: setMetaRegion(); break;
    case EMR_INTERSECTCLIPRECT: intersectClipRect(r); break;
    case EMR_EXTSELECTCLIPRGN: extSelectClipRgn(r); break;
    case EMR_SAVEDC: saveDC(); break;
    case EMR_RESTOREDC: restoreDC(); break;
    case EMR_SETWORLDTRANSFORM: setWorldTransform(r, false); break;
    case EMR_MODIFYWORLDTRANSFORM: setWorldTransform(r, true); break;
    case EMR_SELECTOBJECT: selectObjectRecord(r.u32(8)); break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
      const EmfPenObject p = decodeCreatePen(r);
      // A negative width or a PS_NULL style marks the pen null, and the painting code then skips
      // stroking with it. The width stays in logical units until preparePen scales it.
      storeObject(p.handle, TPdfEnumPen{p.pen.width < 0 || p.pen.style == PS_NULL, p.pen.color, p.pen.style,
                                        static_cast<double>(p.pen.width)});
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const EmfBrushObject b = decodeCreateBrush(r);
      storeObject(b.handle, TPdfEnumBrush{b.brush.style == BS_NULL, b.brush.color, b.brush.style});
      break;
    }
    // The slot becomes an empty variant. A later SELECTOBJECT of that handle matches no
    // alternative and changes nothing.
    case EMR_DELETEOBJECT: storeObject(r.u32(8), std::monostate{}); break;
    case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_ROUNDRECT: shape(r); break;
    case EMR_LINETO: lineToRecord(r); break;
    case EMR_SETMITERLIMIT:
      // A zero limit is ignored, so the canvas keeps its previous miter limit.
      if (const std::uint32_t limit = r.u32(8); limit > 0) m_canvas.SetMiterLimit(limit);
      break;
    case EMR_BEGINPATH: beginPath(); break;
    // Only the routing of drawing into the path stops here. The captured path stays on the canvas
    // until a paint or abort record, a new BEGINPATH or Finish.
    case EMR_ENDPATH: m_inPath = false; break;
    case EMR_CLOSEFIGURE:
      // Outside a bracket there is no captured figure to close, so the record is only forwarded
      // while the canvas captures.
      if (m_canvas.CapturingPath()) m_canvas.ClosePath();
      break;
    case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH: case EMR_ABORTPATH: paintPath(r.type()); break;
    case EMR_GDICOMMENT:
      // Comments of one byte or less are dropped before handleGdiComment sees them.
      if (const auto data = decodeGdiComment(r); data.size() > 1) handleGdiComment(data);
      break;
    case EMR_FILLRGN: fillRegion(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_TRANSPARENTBLT: bitBlt(r); break;
    case EMR_STRETCHDIBITS: stretchDib(r); break;
    case EMR_GRADIENTFILL: gradientFill(r); break;
    case EMR_EXTCREATEFONTINDIRECTW: createFontObject(r); break;
    case EMR_EXTTEXTOUTW: case EMR_EXTTEXTOUTA: drawExtTextOut(r); break;
    // EMR_SETBRUSHORGEX, EMR_EOF, EMR_SETROP2, EMR_ARC, the palette records, EMR_SETICMMODE,
    // EMR_SMALLTEXTOUT, EMR_SETLAYOUT and every other record: nothing to draw.
    default: break;
  }
}

// Only the origins, arc direction, world transform and both clip boxes of the current state are
// reset. Extents, map mode, pen, brush and font keep their values.
void TPdfEnum::header(const EmfRecordView&) {
  TPdfDcState& s = state();
  s.WindowOrg = s.ViewportOrg = Point{};
  s.ArcDirection = 1;
  SetIdentityXform(s.World);
  s.Clip.reset();
  s.MetaRegion.reset();
  updateMapping();
}

void TPdfEnum::saveDC() {
  // m_states has kMaxStates + 1 entries, so m_current may reach kMaxStates. With 32, the 33rd
  // nested SAVEDC throws instead of writing past the array.
  if (m_current >= kMaxStates)
    throw EPdfInvalidOperation("EMR_SAVEDC: more than " + std::to_string(kMaxStates) + " saved states");
  // The whole state is copied into the next level, so edits to the new current state leave the
  // saved copy intact.
  m_states[static_cast<std::size_t>(m_current) + 1] = m_states[static_cast<std::size_t>(m_current)];
  ++m_current;
}

void TPdfEnum::restoreDC() {
  // One level is popped. The mapping is recomputed because the restored state may carry other
  // extents, origins or world transform.
  if (m_current == 0) throw EPdfInvalidOperation("EMR_RESTOREDC without a saved state");
  --m_current;
  updateMapping();
}

// The state's origins and extents are copied into the canvas mapping, then overridden per map
// mode. FactorX/Y and the world scale and offset are derived from the result.
void TPdfEnum::updateMapping() {
  const TPdfDcState& s = state();
  TPdfDeviceMapping& m = m_canvas.Mapping;
  m.MapMode = s.MapMode;
  m.WindowOrgX = s.WindowOrg.x;
  m.WindowOrgY = s.WindowOrg.y;
  m.ViewportOrgX = s.ViewportOrg.x;
  m.ViewportOrgY = s.ViewportOrg.y;
  m.WindowExtX = s.WindowExt.cx;
  m.WindowExtY = s.WindowExt.cy;
  m.ViewportExtX = s.ViewportExt.cx;
  m.ViewportExtY = s.ViewportExt.cy;
  if (const int perInch = unitsPerInch(s.MapMode); perInch > 0) {
    // Metric units on the metafile's device, whose pixels the canvas scale maps; y grows up.
    m.ViewportExtX = static_cast<std::int32_t>(std::lround(m_dpiX));
    // The negative y extent makes y grow upward. Example: MM_LOMETRIC at 96 dpi gives a window of
    // 254 by 254 and a viewport of 96 by -96, so FactorX = 96 / 254, about 0.378 device pixels per
    // unit.
    m.ViewportExtY = -static_cast<std::int32_t>(std::lround(m_dpiY));
    m.WindowExtX = m.WindowExtY = perInch;
  } else if (s.MapMode == MM_ISOTROPIC && m.WindowExtX != 0 && m.WindowExtY != 0) {
    // Equal scales: the direction with the larger ratio is brought down to the other's.
    const double rx = std::fabs(static_cast<double>(m.ViewportExtX) / m.WindowExtX);
    // Example: window 100x100 and viewport 400x200 give rx 4 and ry 2. ViewportExtX becomes
    // lround(100 * 2) = 200, keeping its sign, so both factors end up as 2.
    const double ry = std::fabs(static_cast<double>(m.ViewportExtY) / m.WindowExtY);
    const auto shrink = [](std::int32_t& viewport, double window, double ratio) {
      const auto v = static_cast<std::int32_t>(std::lround(std::fabs(window) * ratio));
      // The lower bound of 1 keeps a tiny ratio from collapsing the extent to zero.
      viewport = (viewport < 0 ? -1 : 1) * std::max<std::int32_t>(v, 1);
    };
    if (rx > ry) shrink(m.ViewportExtX, m.WindowExtX, ry);
    else if (ry > rx) shrink(m.ViewportExtY, m.WindowExtY, rx);
  } else if (s.MapMode != MM_ANISOTROPIC && s.MapMode != MM_ISOTROPIC) {
    // MM_TEXT and unknown modes map one logical unit to one device unit, whatever extents the
    // state holds.
    m.WindowExtX = m.WindowExtY = m.ViewportExtX = m.ViewportExtY = 1;
  }
  // A zero window extent can remain only in the anisotropic or isotropic modes. It yields a factor
  // of 1 instead of a division by zero.
  m_canvas.FactorX = m.WindowExtX != 0 ? std::fabs(static_cast<double>(m.ViewportExtX) / m.WindowExtX) : 1.0;
  m_canvas.FactorY = m.WindowExtY != 0 ? std::fabs(static_cast<double>(m.ViewportExtY) / m.WindowExtY) : 1.0;
  // The world transform is reduced to a per-axis scale and offset, which the canvas keeps apart
  // from the mapping factors.
  const TXformScaleOffset world = XformScaleAndOffset(&s.World);
  m_canvas.WorldFactorX = world.ScaleX;
  m_canvas.WorldFactorY = world.ScaleY;
  m_canvas.WorldOffsetX = world.OffsetX;
  m_canvas.WorldOffsetY = world.OffsetY;
}

void TPdfEnum::setWorldTransform(const EmfRecordView& r, bool modify) {
  // For the MODIFY record the mode follows the six floats at offset 32. EMR_SETWORLDTRANSFORM
  // always acts as MWT_SET.
  const TXform x{r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)};
  const int mode = modify ? r.i32(32) : MWT_SET;
  TXform& world = state().World;
  switch (mode) {
    case MWT_IDENTITY: SetIdentityXform(world); break;
    // In the multiply and set modes a non-finite record transform is skipped, and the world stays
    // as it was.
    case MWT_LEFTMULTIPLY: if (finite(x)) world = CombineXform(x, world); break;
    case MWT_RIGHTMULTIPLY: if (finite(x)) world = CombineXform(world, x); break;
    case MWT_SET: if (finite(x)) world = x; break;
    default: return;
  }
  // A product of finite transforms can still overflow, so the result is checked again and reset to
  // identity if needed.
  if (!finite(world)) SetIdentityXform(world);
  updateMapping();
}

void TPdfEnum::storeObject(std::uint32_t handle, TObject object) {
  // Handles outside the header's table are ignored, as are objects used before creation.
  if (handle == 0 || handle >= m_objects.size()) return;
  // Any earlier object in the slot is replaced. States that selected it hold their own copies and
  // keep them.
  m_objects[handle] = std::move(object);
}

void TPdfEnum::selectObjectRecord(std::uint32_t handle) {
  TPdfDcState& s = state();
  if (handle & 0x80000000u) {
    // Stock objects: the brushes WHITE, LTGRAY, GRAY, DKGRAY, BLACK and NULL, the pens
    // WHITE, BLACK and NULL, with GDI's colours.
    static constexpr TColor kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    // Indices 0 to 4 take solid brushes from kBrushes, 5 is the null brush, 6 and 7 are the white
    // and black pens, and 8 is the null pen. Any other index changes nothing.
    const std::uint32_t index = handle & 0x7FFFFFFFu;
    if (index <= 4) s.Brush = {false, kBrushes[index], BS_SOLID};
    else if (index == 5) s.Brush = {true, 0xFFFFFF, BS_NULL};
    else if (index == 6 || index == 7) s.Pen = {false, index == 6 ? TColor{0xFFFFFF} : TColor{0}, PS_SOLID, 0};
    else if (index == 8) s.Pen = {true, 0, PS_NULL, 0};
    return;
  }
  // Slot 0 and deleted or never-created handles hold an empty variant, so selecting them changes
  // nothing.
  if (handle >= m_objects.size()) return;
  const TObject& o = m_objects[handle];
  // The object is copied into the state, so a later delete or redefinition of the handle does not
  // alter what is already selected.
  if (const auto* pen = std::get_if<TPdfEnumPen>(&o)) s.Pen = *pen;
  else if (const auto* brush = std::get_if<TPdfEnumBrush>(&o)) s.Brush = *brush;
  else if (const auto* font = std::get_if<TPdfEnumFont>(&o)) s.Font = *font;
}

void TPdfEnum::createFontObject(const EmfRecordView& r) {
  const EmfFontObject record = decodeExtCreateFont(r);
  TPdfEnumFont font;
  font.Font = record.font;
  LogFont measured = record.font;
  // Only the measured copy is clamped. Example: a height of -5,000,000 is measured as -1,048,576,
  // while font.Font keeps -5,000,000 for drawing.
  measured.height = std::clamp(measured.height, -kMaxFontHeight, kMaxFontHeight);
  measured.width = std::clamp(measured.width, -kMaxFontHeight, kMaxFontHeight);
  const SizedFont sized = SizedFont::fromLogFont(measured);
  const TextMetrics tm = sized.textMetrics();
  font.Ascent = tm.ascent;
  font.Descent = tm.descent;
  font.EmHeight = tm.height - tm.internalLeading;
  // The baseline runs at the escapement; the orientation stands in for it when only that is set.
  const int angle = record.font.escapement != 0 ? record.font.escapement : record.font.orientation;
  // The record gives tenths of a degree. Example: 3600 becomes 360, which fmod turns into 0. -900
  // gives -90, because fmod keeps the sign.
  font.Angle = std::fmod(angle / 10.0, 360.0);
  storeObject(record.handle, std::move(font));
}

void TPdfEnum::setClip(std::optional<TPdfBox> clip) { state().Clip = clip; }

void TPdfEnum::intersectClipRect(const EmfRecordView& r) {
  // The rectangle is mapped with the mapping in force now. The clip is stored in points, so later
  // mapping changes do not move it.
  setClip(intersectBoxes(state().Clip, logicalBox(r.rectL(8))));
}

void TPdfEnum::extSelectClipRgn(const EmfRecordView& r) {
  const std::uint32_t dataSize = r.u32(8);
  const std::uint32_t mode = r.u32(12);
  TPdfDcState& s = state();
  std::optional<TPdfBox> region;
  // A region shorter than its 32-byte header has no bounds. RGN_COPY then resets the clip to the
  // meta region alone, and RGN_AND does nothing.
  if (dataSize >= 32) {
    // RegionDataHeader: size, type, count, region size, then the bounds in device units.
    const Rect b = r.rectL(32);
    const double scale = m_canvas.DevScale;
    // Region bounds are device units, so they bypass the logical mapping: they are scaled by
    // DevScale, offset, and y is flipped against the page height. Example: DevScale 0.75, OffsetX
    // 10 and left 100 give 85.
    const double left = std::min(b.left, b.right) * scale + m_canvas.OffsetX;
    const double right = std::max(b.left, b.right) * scale + m_canvas.OffsetX;
    const double top = m_canvas.PageHeight() - m_canvas.OffsetY - std::min(b.top, b.bottom) * scale;
    const double bottom = m_canvas.PageHeight() - m_canvas.OffsetY - std::max(b.top, b.bottom) * scale;
    region = TPdfBox{left, bottom, right - left, top - bottom};
  }
  if (mode == RGN_COPY) {
    // RGN_COPY replaces the clip, but the new clip is still limited by the meta region when one is
    // set.
    setClip(region ? intersectBoxes(s.MetaRegion, *region) : s.MetaRegion);
  } else if (mode == RGN_AND && region) {
    setClip(intersectBoxes(s.Clip, *region));
  }
}

void TPdfEnum::setMetaRegion() {
  TPdfDcState& s = state();
  if (!s.Clip) return;
  // The clip is folded into the meta region and then cleared, so later clip records start again
  // from the new meta region.
  s.MetaRegion = intersectBoxes(s.MetaRegion, *s.Clip);
  s.Clip.reset();
}

void TPdfEnum::Finish() {
  // A path still captured is dropped without output. The clip's own q level is closed by the
  // single GRestore that balances the GSave in applyClip.
  if (m_canvas.CapturingPath()) m_canvas.DiscardCapturedPath();
  if (m_appliedClip) {
    m_canvas.GRestore();
    m_appliedClip.reset();
  }
}

} // namespace foliant
