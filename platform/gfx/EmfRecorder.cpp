/*
 * Records drawing made on a Canvas as EMF bytes. The constructor writes the header with
 * placeholder counts. Each paint hook first syncs m_rec, the state the recorded records have set,
 * with the canvas state, writing records only for what differs, then writes its drawing record and
 * grows the device bounds. A change of pen, brush or font creates a new object under a reused or
 * fresh handle and selects it, and the old one is deleted once neither the current state nor any
 * saved state holds it. finish writes EMR_EOF and patches the header; after that, every hook that
 * checks ensureOpen throws.
 */
#include "platform/gfx/EmfRecorder.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/EmfRecordType.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace foliant {
namespace {

// The graphics-mode value written into each text record.
constexpr std::uint32_t GM_COMPATIBLE = 1;

// Converts a pixel count to a length. For example, 4960 pixels at 600 dpi give 20997 in .01 mm
// (perInch 2540), 210 mm (25.4) or 209973 µm (25400).
int scaled(int pixels, double perInch, int dpi) { return static_cast<int>(std::lround(pixels * perInch / dpi)); }

// Decides whether a poly record can use its 16-bit form, which stores each point in four bytes
// instead of eight.
bool fitsInt16(std::span<const Point> points) {
  for (const Point& p : points)
    if (p.x < std::numeric_limits<std::int16_t>::min() || p.x > std::numeric_limits<std::int16_t>::max() ||
        p.y < std::numeric_limits<std::int16_t>::min() || p.y > std::numeric_limits<std::int16_t>::max())
      return false;
  return true;
}

} // namespace

// The header is 108 bytes: type and size, bounds, frame, signature, version, byte and record
// counts, handle and reserved words, description count and offset, palette count, pixel and
// millimetre sizes, pixel-format size and offset, the OpenGL flag and micrometre size. That is why
// the reader expects 108 bytes before it looks for micrometres.
EmfRecorder::EmfRecorder(const DeviceInfo& device) : Canvas(device) {
  const DeviceInfo& d = this->device();
  m_out.begin(EMR_HEADER);
  m_out.putRect({0, 0, -1, -1}); // bounds, set by finish()
  // The frame is inclusive, hence the - 1 after converting to .01 mm.
  m_out.putRect({0, 0, scaled(d.width, 2540, d.dpiX) - 1, scaled(d.height, 2540, d.dpiY) - 1});
  m_out.putU32(EMF_SIGNATURE);
  m_out.putU32(0x00010000);
  m_out.putU32(0); // bytes
  m_out.putU32(0); // records
  m_out.putU16(0); // handles
  m_out.putU16(0);
  m_out.putU32(0); // no description
  m_out.putU32(0);
  m_out.putU32(0); // no palette
  m_out.putSize({d.width, d.height});
  m_out.putSize({scaled(d.width, 25.4, d.dpiX), scaled(d.height, 25.4, d.dpiY)});
  m_out.putU32(0); // no pixel format
  m_out.putU32(0);
  m_out.putU32(0); // not OpenGL
  // Micrometres keep the exact resolution, which whole millimetres would blur.
  m_out.putU32(static_cast<std::uint32_t>(scaled(d.width, 25400, d.dpiX)));
  m_out.putU32(static_cast<std::uint32_t>(scaled(d.height, 25400, d.dpiY)));
  m_out.end();
}

EmfRecorder::~EmfRecorder() = default;

void EmfRecorder::ensureOpen() const {
  if (m_finished)
    throw std::logic_error("EmfRecorder: drawing after finish()");
}

// ensureOpen makes a second finish throw. The EOF record is 20 bytes: no palette entries, palette
// offset 16 and its own size. Bounds remain the empty {0, 0, -1, -1} when nothing was drawn.
std::vector<std::uint8_t> EmfRecorder::finish() {
  ensureOpen();
  m_out.begin(EMR_EOF);
  m_out.putU32(0); // no palette entries
  m_out.putU32(16);
  m_out.putU32(20); // this record's size, repeated at its end
  m_out.end();
  m_finished = true;
  const Rect b = m_hasBounds ? m_bounds : Rect{0, 0, -1, -1};
  m_out.patchU32(EMF_HEADER_BOUNDS, static_cast<std::uint32_t>(b.left));
  m_out.patchU32(EMF_HEADER_BOUNDS + 4, static_cast<std::uint32_t>(b.top));
  m_out.patchU32(EMF_HEADER_BOUNDS + 8, static_cast<std::uint32_t>(b.right));
  m_out.patchU32(EMF_HEADER_BOUNDS + 12, static_cast<std::uint32_t>(b.bottom));
  m_out.patchU32(EMF_HEADER_BYTES, static_cast<std::uint32_t>(m_out.size()));
  m_out.patchU32(EMF_HEADER_RECORDS, m_out.records());
  // nHandles counts the reserved index 0 too; it shares a 32-bit slot with the reserved field.
  m_out.patchU32(EMF_HEADER_HANDLES, m_maxHandle + 1);
  return m_out.take();
}

// --- small records

void EmfRecorder::writeU32Record(std::uint32_t type, std::uint32_t value) {
  // A 12-byte record holding one 32-bit field. end() writes the record's size.
  m_out.begin(type);
  m_out.putU32(value);
  m_out.end();
}

void EmfRecorder::writePointRecord(std::uint32_t type, Point p) {
  m_out.begin(type);
  m_out.putPoint(p);
  m_out.end();
}

void EmfRecorder::writeSizeRecord(std::uint32_t type, Size s) {
  m_out.begin(type);
  m_out.putSize(s);
  m_out.end();
}

void EmfRecorder::writeRectRecord(std::uint32_t type, const Rect& r) {
  m_out.begin(type);
  m_out.putRect(r);
  m_out.end();
}

// --- state synchronisation

void EmfRecorder::syncMapping() {
  ensureOpen();
  // Extents are written only in the two modes that use them. After a mode record, both extents are
  // written again even when unchanged, so they follow the mode in the stream.
  const bool extents = mapMode() == MM_ISOTROPIC || mapMode() == MM_ANISOTROPIC;
  bool modeWritten = false;
  if (m_rec.mapMode != mapMode()) {
    writeU32Record(EMR_SETMAPMODE, mapMode());
    m_rec.mapMode = mapMode();
    modeWritten = true;
  }
  if (extents && (modeWritten || m_rec.windowExt != windowExt())) {
    writeSizeRecord(EMR_SETWINDOWEXTEX, windowExt());
    m_rec.windowExt = windowExt();
  }
  if (extents && (modeWritten || m_rec.viewportExt != viewportExt())) {
    writeSizeRecord(EMR_SETVIEWPORTEXTEX, viewportExt());
    m_rec.viewportExt = viewportExt();
  }
  // Origins apply in every mode and are written whenever they differ from the recorded ones.
  if (m_rec.windowOrg != windowOrg()) {
    writePointRecord(EMR_SETWINDOWORGEX, windowOrg());
    m_rec.windowOrg = windowOrg();
  }
  if (m_rec.viewportOrg != viewportOrg()) {
    writePointRecord(EMR_SETVIEWPORTORGEX, viewportOrg());
    m_rec.viewportOrg = viewportOrg();
  }
}

void EmfRecorder::syncPosition() {
  if (m_rec.position != currentPosition()) {
    writePointRecord(EMR_MOVETOEX, currentPosition());
    m_rec.position = currentPosition();
  }
}

// The search starts at 1, so index 0, which nHandles reserves, is never handed out. Freed handles
// are reused lowest first. m_maxHandle tracks the highest handle for the header's count.
std::uint32_t EmfRecorder::allocateHandle() {
  for (std::uint32_t h = 1; h < m_handleUsed.size(); ++h)
    if (!m_handleUsed[h]) {
      m_handleUsed[h] = true;
      return h;
    }
  m_handleUsed.push_back(true);
  const auto h = static_cast<std::uint32_t>(m_handleUsed.size() - 1);
  m_maxHandle = std::max(m_maxHandle, h);
  return h;
}

// A handle still selected in the current state or in any saved state is kept, since a RESTOREDC
// can make it current again. Otherwise it is deleted in the file and freed for reuse.
void EmfRecorder::releaseIfUnused(std::uint32_t handle) {
  if (handle == 0)
    return;
  for (std::uint32_t h : m_rec.handles)
    if (h == handle)
      return;
  for (const Recorded& saved : m_recSaved)
    for (std::uint32_t h : saved.handles)
      if (h == handle)
        return;
  writeU32Record(EMR_DELETEOBJECT, handle);
  m_handleUsed[handle] = false;
}

// The new object is created and selected before the old handle is swapped out of m_rec, so
// releaseIfUnused no longer sees the old handle as current.
void EmfRecorder::selectNew(ObjectKind kind) {
  const std::uint32_t handle = allocateHandle();
  if (kind == kPen) {
    m_out.begin(EMR_CREATEPEN);
    m_out.putU32(handle);
    m_out.putU32(static_cast<std::uint32_t>(pen().style));
    m_out.putI32(pen().width);
    m_out.putI32(0);
    m_out.putU32(static_cast<std::uint32_t>(pen().color));
    m_out.end();
    m_rec.pen = pen();
  } else if (kind == kBrush) {
    m_out.begin(EMR_CREATEBRUSHINDIRECT);
    m_out.putU32(handle);
    m_out.putU32(static_cast<std::uint32_t>(brush().style));
    m_out.putU32(static_cast<std::uint32_t>(brush().color));
    m_out.putU32(0);
    m_out.end();
    m_rec.brush = brush();
  } else {
    const LogFont& f = font();
    m_out.begin(EMR_EXTCREATEFONTINDIRECTW);
    m_out.putU32(handle);
    m_out.putI32(f.height);
    m_out.putI32(f.width);
    m_out.putI32(f.escapement);
    m_out.putI32(f.orientation);
    m_out.putI32(f.weight);
    m_out.putU8(f.italic);
    m_out.putU8(f.underline);
    m_out.putU8(f.strikeOut);
    m_out.putU8(f.charSet);
    m_out.putU8(f.outPrecision);
    m_out.putU8(f.clipPrecision);
    m_out.putU8(f.quality);
    m_out.putU8(f.pitchAndFamily);
    // The face name is cut to 31 UTF-16 units and zero-padded to 32, so the 64-byte field always
    // ends in a terminator.
    std::u16string face = utf8ToUtf16(f.faceName, utf8::Replacement::PerByte).substr(0, 31);
    face.resize(32, u'\0');
    for (char16_t c : face)
      m_out.putU16(c);
    m_out.end();
    m_rec.font = f;
  }
  writeU32Record(EMR_SELECTOBJECT, handle);
  const std::uint32_t old = m_rec.handles[kind];
  m_rec.handles[kind] = handle;
  releaseIfUnused(old);
}

void EmfRecorder::syncPen() {
  if (!(m_rec.pen == pen()))
    selectNew(kPen);
}

void EmfRecorder::syncBrush() {
  if (!(m_rec.brush == brush()))
    selectNew(kBrush);
}

void EmfRecorder::syncTextState(bool needBkColor) {
  // The recorded font starts empty, so the first text run always creates and selects a font.
  if (!m_rec.font || !(*m_rec.font == font()))
    selectNew(kFont);
  if (m_rec.textColor != textColor()) {
    writeU32Record(EMR_SETTEXTCOLOR, static_cast<std::uint32_t>(textColor()));
    m_rec.textColor = textColor();
  }
  if (m_rec.bkMode != bkMode()) {
    writeU32Record(EMR_SETBKMODE, static_cast<std::uint32_t>(bkMode()));
    m_rec.bkMode = bkMode();
  }
  // The background colour is written only when text is opaque, either through ETO_OPAQUE or the
  // opaque background mode.
  if (needBkColor && m_rec.bkColor != bkColor()) {
    writeU32Record(EMR_SETBKCOLOR, static_cast<std::uint32_t>(bkColor()));
    m_rec.bkColor = bkColor();
  }
  // Positions are always explicit in the records, so the current-position flag stays out.
  const std::uint32_t align = textAlign() & ~TA_UPDATECP;
  if (m_rec.textAlign != align) {
    writeU32Record(EMR_SETTEXTALIGN, align);
    m_rec.textAlign = align;
  }
}

// --- bounds

void EmfRecorder::addDeviceBounds(Rect d) {
  // Bounds are inclusive: {10, 10, 20, 20} becomes {10, 10, 19, 19}. A rectangle of zero width or
  // height keeps its edge.
  d = d.normalized();
  if (d.right > d.left)
    --d.right;
  if (d.bottom > d.top)
    --d.bottom;
  if (!m_hasBounds) {
    m_bounds = d;
    m_hasBounds = true;
    return;
  }
  m_bounds = {std::min(m_bounds.left, d.left), std::min(m_bounds.top, d.top), std::max(m_bounds.right, d.right),
              std::max(m_bounds.bottom, d.bottom)};
}

void EmfRecorder::addBounds(const Rect& logical) { addDeviceBounds(lpToDp(logical)); }

// The box's left and top are rounded, its height is scaled by box.down, and the result is mapped
// to device space.
Rect EmfRecorder::textBounds(const TextRun& run) const {
  const TextBox box = textBox(run);
  const int left = static_cast<int>(std::lround(box.left));
  const int top = static_cast<int>(std::lround(box.top));
  return lpToDp(Rect{left, top, left + box.width, top + static_cast<int>(box.down) * box.height});
}

// --- paint hooks

void EmfRecorder::stateSaved() {
  ensureOpen();
  m_out.begin(EMR_SAVEDC);
  m_out.end();
  // The recorded state is stacked so a restore returns m_rec to what the player will hold after
  // RESTOREDC.
  m_recSaved.push_back(m_rec);
}

void EmfRecorder::stateRestored() {
  ensureOpen();
  // A value of -1 asks the player to go back one level. The handles current before the restore are
  // released only if the restored or older saved states do not hold them.
  writeU32Record(EMR_RESTOREDC, static_cast<std::uint32_t>(-1));
  const auto dropped = m_rec.handles;
  m_rec = m_recSaved.back();
  m_recSaved.pop_back();
  for (std::uint32_t h : dropped)
    releaseIfUnused(h);
}

void EmfRecorder::clipIntersected(const Rect& r) {
  // The mapping is synced first because the clip rectangle is in logical units.
  syncMapping();
  writeRectRecord(EMR_INTERSECTCLIPRECT, r);
}

void EmfRecorder::paintLine(Point from, Point to) {
  syncMapping();
  syncPen();
  // MOVETOEX is skipped when the recorded position is already at the start. After LINETO the
  // position is at `to`, and m_rec follows it.
  if (m_rec.position != from)
    writePointRecord(EMR_MOVETOEX, from);
  writePointRecord(EMR_LINETO, to);
  m_rec.position = to;
  addBounds({from.x, from.y, to.x, to.y});
}

void EmfRecorder::paintRectangle(const Rect& r) {
  syncMapping();
  syncPen();
  syncBrush();
  writeRectRecord(EMR_RECTANGLE, r);
  addBounds(r);
}

void EmfRecorder::paintEllipse(const Rect& r) {
  syncMapping();
  syncPen();
  syncBrush();
  writeRectRecord(EMR_ELLIPSE, r);
  addBounds(r);
}

void EmfRecorder::paintPoly(std::span<const Point> points, bool closed) {
  syncMapping();
  syncPen();
  // An open polyline fills nothing, so it needs no brush.
  if (closed)
    syncBrush();
  const bool small = fitsInt16(points);
  m_out.begin(small ? (closed ? EMR_POLYGON16 : EMR_POLYLINE16) : (closed ? EMR_POLYGON : EMR_POLYLINE));
  Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points)
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  addBounds(box);
  // The record's bounds field is the device box of the points, followed by the count and the
  // points.
  m_out.putRect(lpToDp(box).normalized());
  m_out.putU32(static_cast<std::uint32_t>(points.size()));
  for (const Point& p : points) {
    if (small) {
      m_out.putI16(static_cast<std::int16_t>(p.x));
      m_out.putI16(static_cast<std::int16_t>(p.y));
    } else {
      m_out.putPoint(p);
    }
  }
  m_out.end();
}

void EmfRecorder::paintFillRect(const Rect& r) {
  syncMapping();
  syncBrush();
  // A pattern blit without a source bitmap: how GDI records PatBlt and FillRect.
  Rect device = lpToDp(r).normalized();
  // The layout is inclusive device bounds, the logical destination origin and size, the raster op,
  // a zero source origin, an identity transform, the background colour, the colour usage, then
  // four zero words for the source bitmap's offsets and sizes. The player reads that empty bitmap
  // as a pattern fill.
  m_out.begin(EMR_BITBLT);
  m_out.putRect({device.left, device.top, device.right - 1, device.bottom - 1});
  m_out.putI32(r.left);
  m_out.putI32(r.top);
  m_out.putI32(r.right - r.left);
  m_out.putI32(r.bottom - r.top);
  m_out.putU32(PATCOPY);
  m_out.putI32(0);
  m_out.putI32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
    m_out.putF32(f);
  m_out.putU32(0); // background colour of the source
  m_out.putU32(0); // DIB_RGB_COLORS
  m_out.putZeros(16); // no source bitmap
  m_out.end();
  addDeviceBounds(device);
}

void EmfRecorder::paintText(const TextRun& run) {
  syncMapping();
  syncTextState((run.options & ETO_OPAQUE) || bkMode() == OPAQUE);
  Rect bounds = textBounds(run);
  // Opaque text paints its whole rectangle, so the bounds take the union; clipped text is limited
  // to the rectangle, so they take the intersection.
  if (run.rect && (run.options & ETO_OPAQUE))
    bounds = unite(bounds.normalized(), lpToDp(*run.rect).normalized());
  else if (run.rect && (run.options & ETO_CLIPPED))
    bounds = intersect(bounds.normalized(), lpToDp(*run.rect).normalized());
  const auto chars = static_cast<std::uint32_t>(run.text.size());
  // The 76-byte prefix before the string holds the type and size, bounds, graphics mode, two
  // scales, reference point, character count, string offset, options, rectangle and dx offset. The
  // advances follow the string rounded up to 4 bytes: 3 characters give 76 + 8 = 84.
  const std::uint32_t offString = 76;
  const std::uint32_t offDx = offString + ((chars * 2 + 3) & ~3u);
  m_out.begin(EMR_EXTTEXTOUTW);
  const Rect nb = bounds.normalized();
  m_out.putRect(nb.isEmpty() ? Rect{0, 0, -1, -1} : Rect{nb.left, nb.top, nb.right - 1, nb.bottom - 1});
  m_out.putU32(GM_COMPATIBLE);
  // Page units to .01 mm, as GDI records them for the compatible graphics mode.
  m_out.putF32(static_cast<float>(std::abs(scaleX()) * 2540.0 / device().dpiX));
  m_out.putF32(static_cast<float>(std::abs(scaleY()) * 2540.0 / device().dpiY));
  m_out.putPoint(run.origin);
  m_out.putU32(chars);
  m_out.putU32(offString);
  m_out.putU32(run.options);
  m_out.putRect(run.rect ? *run.rect : Rect{});
  m_out.putU32(offDx);
  m_out.putU16s(run.text);
  // Padding is counted from the record's start, so the advances begin exactly at offDx.
  m_out.pad4();
  m_out.putI32s(run.dx);
  m_out.end();
  if (!nb.isEmpty())
    addDeviceBounds(nb);
}

void EmfRecorder::paintBitmap(const Rect& dest, const Bitmap& bitmap, std::uint32_t rop) {
  syncMapping();
  const DibData dib = encodeDib(bitmap);
  const Rect device = lpToDp(dest).normalized();
  m_out.begin(EMR_STRETCHDIBITS);
  m_out.putRect({device.left, device.top, device.right - 1, device.bottom - 1});
  m_out.putI32(dest.left);
  m_out.putI32(dest.top);
  m_out.putI32(0);
  m_out.putI32(0);
  m_out.putI32(bitmap.width);
  m_out.putI32(bitmap.height);
  // The fixed part of STRETCHDIBITS ends at 80 bytes, so the bitmap header begins there and the
  // bits follow it directly. The whole bitmap is the source, from (0, 0) at its full size.
  const std::uint32_t offBmi = 80;
  const auto cbBmi = static_cast<std::uint32_t>(dib.info.size());
  m_out.putU32(offBmi);
  m_out.putU32(cbBmi);
  m_out.putU32(offBmi + cbBmi);
  m_out.putU32(static_cast<std::uint32_t>(dib.bits.size()));
  m_out.putU32(0); // DIB_RGB_COLORS
  m_out.putU32(rop);
  m_out.putI32(dest.right - dest.left);
  m_out.putI32(dest.bottom - dest.top);
  m_out.putBytes(dib.info);
  m_out.putBytes(dib.bits);
  m_out.end();
  addDeviceBounds(device);
}

void EmfRecorder::paintComment(std::span<const std::uint8_t> data) {
  syncMapping();
  // Readers take the current position as the target of a page reference.
  syncPosition();
  m_out.begin(EMR_GDICOMMENT);
  // The comment's size is written before its bytes, and end() pads the record to four bytes.
  m_out.putU32(static_cast<std::uint32_t>(data.size()));
  m_out.putBytes(data);
  m_out.end();
}

} // namespace foliant
