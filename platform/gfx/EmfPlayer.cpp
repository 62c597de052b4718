/*
 * Replays a parsed metafile onto a Canvas. playEmf saves the canvas, builds a Player and feeds
 * every record to Player::play, which switches on the record type and turns fields into canvas
 * calls, passing each coordinate through safe() first. The Player keeps a table indexed by object
 * handle: create records fill a slot, delete records empty it and select records apply whatever
 * pen, brush or font it holds, while stock handles map to fixed pens and brushes. The depth saved
 * by playEmf is the floor for RESTOREDC, and a guard unwinds to it on return or on an exception.
 */
#include "platform/gfx/EmfPlayer.h"

#include "platform/gfx/Dib.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace foliant {
namespace {

using Object = std::variant<std::monostate, Pen, Brush, LogFont>;

// Each overload runs every coordinate through clampCoordinate. The vector overload takes its
// points by value and clamps them in place before returning them.
Point safe(Point p) { return {clampCoordinate(p.x), clampCoordinate(p.y)}; }
Size safe(Size s) { return {clampCoordinate(s.cx), clampCoordinate(s.cy)}; }
Rect safe(const Rect& r) { return {clampCoordinate(r.left), clampCoordinate(r.top), clampCoordinate(r.right), clampCoordinate(r.bottom)}; }
std::vector<Point> safe(std::vector<Point> points) {
  for (Point& p : points)
    p = safe(p);
  return points;
}

// Rounds to the nearest whole number, so a resolution of 599.98 from a millimetre-based header
// yields 600.
int wholeDpi(double dpi) {
  const double r = std::round(dpi);
  return std::abs(dpi - r) < 0.05 ? static_cast<int>(r) : static_cast<int>(std::lround(dpi));
}

class Player {
public:
  // The base depth is read after playEmf's own save, so RESTOREDC can never pop it. The viewport
  // origin is set at once so the page is shifted even if the metafile never sets one. The table
  // gets the header's handle count plus one slots, so handle h is index h.
  Player(const EmfReader& reader, Canvas& target, Point offset)
      : m_target(target), m_baseDepth(target.saveDepth()), m_offset(safe(offset)) {
    m_target.setViewportOrg(m_offset);
    m_objects.resize(std::min<std::size_t>(reader.header().handles, 65536) + 1);
  }

  // Fields start at offset 8, after the record's type and size. Records of any other type fall to
  // the default branch and are ignored.
  void play(const EmfRecordView& r) {
    switch (r.type()) {
    case EMR_SETMAPMODE: m_target.setMapMode(static_cast<MapMode>(r.u32(8))); break;
    case EMR_SETWINDOWORGEX: m_target.setWindowOrg(safe(r.pointL(8))); break;
    case EMR_SETWINDOWEXTEX: m_target.setWindowExt(safe(r.sizeL(8))); break;
    // The record's origin is moved by the page offset, e.g. (10, 20) with an offset of (-50, -30)
    // becomes (-40, -10).
    case EMR_SETVIEWPORTORGEX: {
      const Point p = safe(r.pointL(8));
      m_target.setViewportOrg({p.x + m_offset.x, p.y + m_offset.y});
      break;
    }
    case EMR_SETVIEWPORTEXTEX: m_target.setViewportExt(safe(r.sizeL(8))); break;
    case EMR_SAVEDC: m_target.save(); break;
    case EMR_RESTOREDC: restore(r.i32(8)); break;
    case EMR_INTERSECTCLIPRECT: m_target.intersectClipRect(safe(r.rectL(8))); break;
    // Only the low 24 bits of the colour value are kept.
    case EMR_SETTEXTCOLOR: m_target.setTextColor(static_cast<TColor>(r.u32(8) & 0xFFFFFF)); break;
    case EMR_SETBKCOLOR: m_target.setBkColor(static_cast<TColor>(r.u32(8) & 0xFFFFFF)); break;
    case EMR_SETBKMODE: m_target.setBkMode(static_cast<int>(r.u32(8))); break;
    case EMR_SETTEXTALIGN: m_target.setTextAlign(r.u32(8)); break;
    case EMR_MOVETOEX: m_target.moveTo(safe(r.pointL(8))); break;
    case EMR_LINETO: m_target.lineTo(safe(r.pointL(8))); break;
    case EMR_RECTANGLE: m_target.rectangle(safe(r.rectL(8))); break;
    case EMR_ELLIPSE: m_target.ellipse(safe(r.rectL(8))); break;
    case EMR_POLYLINE:
    case EMR_POLYLINE16: m_target.polyline(safe(decodePolyPoints(r))); break;
    case EMR_POLYGON:
    case EMR_POLYGON16: m_target.polygon(safe(decodePolyPoints(r))); break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
      const EmfPenObject p = decodeCreatePen(r);
      store(p.handle, p.pen);
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const EmfBrushObject b = decodeCreateBrush(r);
      store(b.handle, b.brush);
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      EmfFontObject f = decodeExtCreateFont(r);
      store(f.handle, std::move(f.font));
      break;
    }
    case EMR_SELECTOBJECT: select(r.u32(8)); break;
    // A handle outside the table is ignored. Emptying the slot makes a later select of that handle
    // do nothing.
    case EMR_DELETEOBJECT:
      if (const std::uint32_t h = r.u32(8); h < m_objects.size())
        m_objects[h] = std::monostate{};
      break;
    case EMR_BITBLT: bitBlt(r); break;
    case EMR_STRETCHDIBITS: stretchDib(r); break;
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: text(r); break;
    case EMR_GDICOMMENT: m_target.gdiComment(decodeGdiComment(r)); break;
    default: break;
    }
  }

private:
  // Handle 0 and handles above 65536 are dropped. The table grows when a file uses more handles
  // than its header declared.
  template <typename T>
  void store(std::uint32_t handle, T object) {
    if (handle == 0 || handle > 65536)
      return;
    if (handle >= m_objects.size())
      m_objects.resize(handle + 1);
    m_objects[handle] = std::move(object);
  }

  // A handle with the stock bit goes to selectStock. An out-of-range handle, or one whose slot is
  // empty, changes nothing.
  void select(std::uint32_t handle) {
    if (handle & EMF_STOCK_OBJECT) {
      selectStock(handle & ~EMF_STOCK_OBJECT);
      return;
    }
    if (handle >= m_objects.size())
      return;
    const Object& o = m_objects[handle];
    if (const Pen* p = std::get_if<Pen>(&o))
      m_target.setPen(*p);
    else if (const Brush* b = std::get_if<Brush>(&o))
      m_target.setBrush(*b);
    else if (const LogFont* f = std::get_if<LogFont>(&o))
      m_target.setFont(*f);
  }

  // These are the GDI stock indices: 0 to 4 are solid brushes from white to black, 5 is the null
  // brush, 6 and 7 are the white and black pens, and 8 is the null pen. Other stock objects are
  // ignored.
  void selectStock(std::uint32_t index) {
    static const TColor brushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (index <= 4)
      m_target.setBrush({BS_SOLID, brushes[index]});
    else if (index == 5)
      m_target.setBrush({BS_NULL, clWhite});
    else if (index == 6 || index == 7)
      m_target.setPen({PS_SOLID, 0, index == 6 ? clWhite : clBlack});
    else if (index == 8)
      m_target.setPen({PS_NULL, 0, clBlack});
  }

  // Suppose the base depth is 3 and the current depth is 5. RESTOREDC 1 gives 5-3-1+1 = 2 steps, 2
  // gives one step, and -1 gives one step. A large positive value yields a negative count, so
  // nothing is restored.
  void restore(std::int32_t which) {
    // Negative: that many levels back; positive: back to the state saved as that level.
    // Never below the replay's own save.
    long long steps = which < 0 ? -static_cast<long long>(which) : static_cast<long long>(m_target.saveDepth()) - m_baseDepth - which + 1;
    while (steps-- > 0 && m_target.saveDepth() > m_baseDepth)
      m_target.restore();
  }

  // Offsets and sums use long long so that coordinates near the int limits cannot overflow before
  // they are compared or clamped. When the source rectangle is not a proper part of the bitmap,
  // the whole bitmap is stretched.
  void drawDib(const EmfRecordView& r, Point dest, Size destSize, Point src, Size srcSize,
               std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t rop) {
    Bitmap bmp = decodeDib(info, bits, r.fileOffset());
    // Crop to the source rectangle when it is a proper part of the bitmap.
    if (srcSize.cx > 0 && srcSize.cy > 0 && src.x >= 0 && src.y >= 0 && 0LL + src.x + srcSize.cx <= bmp.width &&
        0LL + src.y + srcSize.cy <= bmp.height && (srcSize.cx != bmp.width || srcSize.cy != bmp.height)) {
      Bitmap part(srcSize.cx, srcSize.cy);
      for (int y = 0; y < srcSize.cy; ++y)
        for (int x = 0; x < srcSize.cx; ++x)
          part.setPixel(x, y, bmp.pixel(src.x + x, src.y + y));
      bmp = std::move(part);
    }
    dest = safe(dest);
    destSize = safe(destSize);
    m_target.stretchBitmap({dest.x, dest.y, clampCoordinate(0LL + dest.x + destSize.cx), clampCoordinate(0LL + dest.y + destSize.cy)}, bmp, rop);
  }

  // Without a bitmap only PATCOPY draws, as a fill with the current brush; other raster operations
  // with no source are skipped. BITBLT has no separate source extent, so the destination size
  // serves as the source size.
  void bitBlt(const EmfRecordView& r) {
    const EmfBitBlt b = decodeBitBlt(r);
    const Point at = safe(b.dest);
    const Size size = safe(b.destSize);
    const Rect dest{at.x, at.y, clampCoordinate(0LL + at.x + size.cx), clampCoordinate(0LL + at.y + size.cy)};
    if (b.info.empty()) {
      if (b.rop == PATCOPY)
        m_target.fillRect(dest);
      return;
    }
    drawDib(r, b.dest, b.destSize, b.src, b.destSize, b.info, b.bits, b.rop);
  }

  void stretchDib(const EmfRecordView& r) {
    const EmfStretchDib d = decodeStretchDib(r);
    if (!d.info.empty())
      drawDib(r, d.dest, d.destSize, d.src, d.srcSize, d.info, d.bits, d.rop);
  }

  void text(const EmfRecordView& r) {
    EmfExtTextOut t = decodeExtTextOut(r);
    const bool hasRect = (t.options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    t.rect = safe(t.rect);
    // No advance may push a line beyond the coordinate range, however long the text.
    const long long limit = t.text.empty() ? 0 : kMaxCoordinate / static_cast<long long>(t.text.size());
    for (int& d : t.dx)
      d = static_cast<int>(std::clamp<long long>(d, -limit, limit));
    m_target.extTextOut(safe(t.reference), t.options & ~ETO_PDY, hasRect ? &t.rect : nullptr, t.text, t.dx);
  }

  Canvas& m_target;
  int m_baseDepth;
  Point m_offset;
  std::vector<Object> m_objects;
};

} // namespace

// save() returns a depth; the guard restores until the canvas is below that depth, whether play
// returns normally or throws partway through the records.
void playEmf(const EmfReader& metafile, Canvas& target, Point deviceOffset) {
  // The metafile's state changes and unbalanced saves stay inside the replay.
  const int depth = target.save();
  struct Unwind {
    Canvas& canvas;
    int depth;
    ~Unwind() {
      while (canvas.saveDepth() >= depth)
        canvas.restore();
    }
  } unwind{target, depth};
  // The Player is built after the save, so its base depth includes the guard's level.
  Player player(metafile, target, deviceOffset);
  for (EmfRecordView r : metafile)
    player.play(r);
}

DeviceInfo deviceOf(const EmfHeader& header) {
  return {wholeDpi(header.dpiX()), wholeDpi(header.dpiY()), header.devicePixels.cx, header.devicePixels.cy};
}

} // namespace foliant
