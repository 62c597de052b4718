/*
 * Decodes single EMF records into typed structs by reading little-endian fields at fixed byte
 * offsets through EmfRecordView, after the 8 bytes of record type and size. Spans in the results
 * (bitmap info, bits, comment data) are slices of the record, not copies. Decoders do no
 * cross-record work: handles are returned as read, for the caller to match against its own object
 * table.
 */
#include "platform/gfx/EmfRecords.h"

#include "platform/base/LittleEndian.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/EmfRecordType.h"

namespace foliant {

EmfExtTextOut decodeExtTextOut(const EmfRecordView& r) {
  EmfExtTextOut t;
  t.bounds = r.rectL(8);
  t.graphicsMode = r.u32(24);
  t.exScale = r.f32(28);
  t.eyScale = r.f32(32);
  t.reference = r.pointL(36);
  const std::uint32_t chars = r.u32(44);
  const std::uint32_t offString = r.u32(48);
  t.options = r.u32(52);
  t.rect = r.rectL(56);
  const std::uint32_t offDx = r.u32(72);
  // Only EMR_EXTTEXTOUTA is narrow; its bytes are widened one to one into char16_t, with no
  // code-page conversion.
  const bool wide = r.type() != EMR_EXTTEXTOUTA;
  // The length is computed in 64 bits so a huge count cannot wrap; for example, 5 wide characters
  // give a 10-byte slice.
  const auto text = r.slice(offString, std::uint64_t(chars) * (wide ? 2 : 1));
  t.text.resize(chars);
  for (std::uint32_t i = 0; i < chars; ++i)
    t.text[i] = wide ? static_cast<char16_t>(loadLE16(&text[2 * i])) : static_cast<char16_t>(text[i]);
  // An offDx of 0 means the record has no spacing array, and t.dx stays empty.
  if (offDx != 0 && chars > 0) {
    // With ETO_PDY the array holds an x and a y advance per character.
    const std::uint64_t per = (t.options & ETO_PDY) ? 8 : 4;
    const auto dx = r.slice(offDx, std::uint64_t(chars) * per);
    t.dx.resize(chars);
    for (std::uint32_t i = 0; i < chars; ++i)
      t.dx[i] = static_cast<std::int32_t>(loadLE32(&dx[i * per]));
  }
  return t;
}

EmfFontObject decodeExtCreateFont(const EmfRecordView& r) {
  EmfFontObject f;
  f.handle = r.u32(8);
  LogFont& lf = f.font;
  lf.height = r.i32(12);
  lf.width = r.i32(16);
  lf.escapement = r.i32(20);
  lf.orientation = r.i32(24);
  lf.weight = r.i32(28);
  lf.italic = r.u8(32) != 0;
  lf.underline = r.u8(33) != 0;
  lf.strikeOut = r.u8(34) != 0;
  lf.charSet = r.u8(35);
  lf.outPrecision = r.u8(36);
  lf.clipPrecision = r.u8(37);
  lf.quality = r.u8(38);
  lf.pitchAndFamily = r.u8(39);
  // The face name is 32 UTF-16 units (64 bytes); reading stops at the first NUL, and a name that
  // fills all 32 units is taken whole.
  const auto face = r.slice(40, 64);
  std::u16string name;
  for (int i = 0; i < 32; ++i) {
    const auto c = static_cast<char16_t>(loadLE16(&face[2 * i]));
    if (c == 0)
      break;
    name.push_back(c);
  }
  lf.faceName = utf16ToUtf8(name);
  return f;
}

EmfPenObject decodeCreatePen(const EmfRecordView& r) {
  EmfPenObject p;
  p.handle = r.u32(8);
  // After ihPen at 8 come offBmi, cbBmi, offBits and cbBits at 12 to 24, so the style sits at 28
  // and the brush style at 36 is skipped. Masking with 0x0F keeps the line style and drops the
  // other style bits; masking the colour drops its top byte.
  if (r.type() == EMR_EXTCREATEPEN) {
    // ihPen, offBmi, cbBmi, offBits, cbBits, then LogPenEx: style, width, brush style, colour.
    p.pen.style = static_cast<int>(r.u32(28) & 0x0F);
    p.pen.width = r.i32(32);
    p.pen.color = static_cast<TColor>(r.u32(40) & 0xFFFFFF);
  } else {
    p.pen.style = static_cast<int>(r.u32(12) & 0x0F);
    p.pen.width = r.i32(16);
    p.pen.color = static_cast<TColor>(r.u32(24) & 0xFFFFFF);
  }
  return p;
}

EmfBrushObject decodeCreateBrush(const EmfRecordView& r) {
  EmfBrushObject b;
  b.handle = r.u32(8);
  // Any brush style other than BS_NULL is read as solid, so hatched and pattern styles become
  // solid fills.
  b.brush.style = r.u32(12) == BS_NULL ? BS_NULL : BS_SOLID;
  b.brush.color = static_cast<TColor>(r.u32(16) & 0xFFFFFF);
  return b;
}

namespace {

// The four fields offBmi, cbBmi, offBits, cbBits at `at`, and the parts they point to.
void decodeBitmapParts(const EmfRecordView& r, std::size_t at, std::span<const std::uint8_t>& info,
                       std::span<const std::uint8_t>& bits) {
  const std::uint32_t offBmi = r.u32(at), cbBmi = r.u32(at + 4), offBits = r.u32(at + 8), cbBits = r.u32(at + 12);
  // When cbBmi is 0 neither span is set, so both stay empty even if cbBits is not zero.
  if (cbBmi > 0) {
    info = r.slice(offBmi, cbBmi);
    bits = r.slice(offBits, cbBits);
  }
}

} // namespace

EmfStretchDib decodeStretchDib(const EmfRecordView& r) {
  EmfStretchDib d;
  d.bounds = r.rectL(8);
  d.dest = r.pointL(24);
  d.src = r.pointL(32);
  d.srcSize = r.sizeL(40);
  decodeBitmapParts(r, 48, d.info, d.bits);
  d.usage = r.u32(64);
  d.rop = r.u32(68);
  d.destSize = r.sizeL(72);
  return d;
}

EmfBitBlt decodeBitBlt(const EmfRecordView& r) {
  EmfBitBlt b;
  b.bounds = r.rectL(8);
  b.dest = r.pointL(24);
  b.destSize = r.sizeL(32);
  b.rop = r.u32(40);
  b.src = r.pointL(44);
  // The source transform, background colour and usage fields between 52 and 84 are not decoded.
  decodeBitmapParts(r, 84, b.info, b.bits);
  return b;
}

std::vector<Point> decodePolyPoints(const EmfRecordView& r) {
  const std::uint32_t count = r.u32(24);
  // The 16-bit record types form a contiguous range, and each of their points is two int16 (4
  // bytes) instead of two int32 (8 bytes).
  const bool small = r.type() >= EMR_POLYBEZIER16 && r.type() <= EMR_POLYDRAW16;
  const auto data = r.slice(28, std::uint64_t(count) * (small ? 4 : 8));
  std::vector<Point> points;
  points.reserve(count);
  // This view is indexed from the start of the point data, while its file offset still records
  // where that data sits in the file.
  const EmfRecordView pts(data, r.fileOffset() + 28);
  for (std::uint32_t i = 0; i < count; ++i)
    points.push_back(small ? Point{pts.i16(i * 4), pts.i16(i * 4 + 2)} : pts.pointL(i * 8));
  return points;
}

// cbData is at 8, and the comment data follows at 12.
std::span<const std::uint8_t> decodeGdiComment(const EmfRecordView& r) { return r.slice(12, r.u32(8)); }

} // namespace foliant
