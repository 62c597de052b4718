/*
 * Builds an sRGB ICC profile in memory. colorants derives the XYZ colorants of the red, green and
 * blue primaries, IccWriter serializes big-endian fields, and small helpers each build one tag
 * data block. BuildSrgbIccProfile then writes the 128-byte header, the tag table and the 4-byte
 * aligned blocks. It computes every offset before writing, since the header begins with the total
 * size.
 */
#include "pdf/PdfSrgbProfile.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace foliant {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Mat3 multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

Vec3 apply(const Mat3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 inverse(const Mat3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3 r{};
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

// Chromaticity x, y to XYZ with Y scaled to 1; the D65 white (0.3127, 0.3290) gives about (0.9505,
// 1, 1.0891).
Vec3 xyToXYZ(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// RGB to XYZ under D65, adapted to the D50 profile connection space with the Bradford
// transform (ICC.1, annex E). Column j is the colorant tag of primary j.
Mat3 colorants() {
  const Vec3 r = xyToXYZ(0.64, 0.33), g = xyToXYZ(0.30, 0.60), b = xyToXYZ(0.15, 0.06);
  const Vec3 d65 = xyToXYZ(0.3127, 0.3290);
  const Vec3 d50 = {0.9642, 1.0, 0.8249};
  // Column j holds the XYZ of primary j at Y = 1.
  const Mat3 primaries = {{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
  // Per-primary scales chosen so that RGB (1, 1, 1) lands exactly on the D65 white.
  const Vec3 s = apply(inverse(primaries), d65);
  Mat3 rgbToXyz{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rgbToXyz[i][j] = primaries[i][j] * s[j];
  const Mat3 bradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
  // Both whites in Bradford cone space; each cone response is scaled by its D50/D65 ratio, then
  // mapped back with the inverse matrix.
  const Vec3 cone65 = apply(bradford, d65), cone50 = apply(bradford, d50);
  Mat3 scale{};
  for (int i = 0; i < 3; ++i) scale[i][i] = cone50[i] / cone65[i];
  return multiply(multiply(inverse(bradford), multiply(scale, bradford)), rgbToXyz);
}

class IccWriter {
public:
  void u8(std::uint8_t v) { m_bytes += static_cast<char>(v); }
  void u16(std::uint16_t v) { u8(static_cast<std::uint8_t>(v >> 8)); u8(static_cast<std::uint8_t>(v)); }
  void u32(std::uint32_t v) { u16(static_cast<std::uint16_t>(v >> 16)); u16(static_cast<std::uint16_t>(v)); }
  // Two's-complement s15Fixed16: 1.0 is written as 0x00010000, and negative values wrap through
  // int32.
  void s15f16(double v) { u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0)))); }
  void tag(std::string_view sig) { m_bytes.append(sig); }
  void zeros(std::size_t n) { m_bytes.append(n, '\0'); }
  // Pads with zero bytes up to the next multiple of 4.
  void align() { while (m_bytes.size() % 4 != 0) u8(0); }
  [[nodiscard]] std::string& Bytes() { return m_bytes; }

private:
  std::string m_bytes;
};

std::string textDescription(std::string_view text) {
  IccWriter w;
  w.tag("desc");
  w.zeros(4);
  // The ASCII count includes the terminating NUL appended after the text.
  w.u32(static_cast<std::uint32_t>(text.size() + 1));
  w.Bytes().append(text);
  w.u8(0);
  w.u32(0);   // Unicode language
  w.u32(0);   // Unicode count
  w.u16(0);   // ScriptCode code
  w.u8(0);    // ScriptCode count
  // The fixed 67-byte ScriptCode field, left empty.
  w.zeros(67);
  return w.Bytes();
}

std::string text(std::string_view value) {
  IccWriter w;
  w.tag("text");
  w.zeros(4);
  w.Bytes().append(value);
  w.u8(0);
  return w.Bytes();
}

std::string xyz(const Vec3& v) {
  IccWriter w;
  w.tag("XYZ ");
  w.zeros(4);
  for (const double c : v) w.s15f16(c);
  return w.Bytes();
}

// The sRGB transfer function sampled at 1024 points.
std::string transferCurve() {
  constexpr int kPoints = 1024;
  IccWriter w;
  w.tag("curv");
  w.zeros(4);
  w.u32(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double v = static_cast<double>(i) / (kPoints - 1);
    // Maps each encoded value to linear light, linear below 0.04045; i = 1023 gives v = 1 and the
    // entry 65535.
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    w.u16(static_cast<std::uint16_t>(std::lround(linear * 65535.0)));
  }
  return w.Bytes();
}

} // namespace

std::string BuildSrgbIccProfile() {
  const Mat3 m = colorants();
  struct Tag {
    const char* sig;
    int data;  // index into `blocks`
  };
  const std::vector<std::string> blocks = {
      textDescription("sRGB IEC61966-2.1"), text("No copyright, use freely"), xyz({0.9642, 1.0, 0.8249}),
      xyz({m[0][0], m[1][0], m[2][0]}),     xyz({m[0][1], m[1][1], m[2][1]}), xyz({m[0][2], m[1][2], m[2][2]}),
      transferCurve()};
  const Tag tags[] = {{"desc", 0}, {"cprt", 1}, {"wtpt", 2}, {"rXYZ", 3}, {"gXYZ", 4},
                      {"bXYZ", 5}, {"rTRC", 6}, {"gTRC", 6}, {"bTRC", 6}};
  constexpr std::size_t kTagCount = sizeof tags / sizeof tags[0];

  // Data blocks follow the header and the tag table, each on a 4-byte boundary; the three
  // curves share one block.
  std::vector<std::uint32_t> offsets;
  // 128 header bytes, a 4-byte tag count and 12 bytes per entry (signature, offset, size): 240 for
  // the nine tags.
  std::uint32_t at = 128 + 4 + 12 * kTagCount;
  for (const auto& b : blocks) {
    offsets.push_back(at);
    // Offsets advance by the padded size, so a 30-byte block takes 32, while the tag table records
    // the unpadded size.
    at += static_cast<std::uint32_t>((b.size() + 3) / 4 * 4);
  }
  // Each block is padded again when written, so the final profile length equals this total, which
  // the header's first field must hold.
  const std::uint32_t total = at;

  IccWriter w;
  w.u32(total);
  w.zeros(4);                  // CMM
  w.u32(0x02100000);           // version 2.1
  w.tag("mntr");
  w.tag("RGB ");
  w.tag("XYZ ");
  // The six creation date and time fields.
  for (const int v : {2000, 1, 1, 0, 0, 0}) w.u16(static_cast<std::uint16_t>(v));
  w.tag("acsp");
  w.zeros(4 + 4 + 4 + 4 + 8);  // platform, flags, manufacturer, model, attributes
  w.u32(0);                    // perceptual intent
  // The D50 illuminant of the profile connection space, the same value as the wtpt block.
  w.s15f16(0.9642);
  w.s15f16(1.0);
  w.s15f16(0.8249);
  w.zeros(4 + 44);             // creator, reserved
  w.u32(kTagCount);
  // The three TRC entries share data index 6, so one curve block serves all three channels.
  for (const Tag& t : tags) {
    w.tag(t.sig);
    w.u32(offsets[static_cast<std::size_t>(t.data)]);
    w.u32(static_cast<std::uint32_t>(blocks[static_cast<std::size_t>(t.data)].size()));
  }
  for (const auto& b : blocks) {
    w.Bytes().append(b);
    w.align();
  }
  return w.Bytes();
}

} // namespace foliant
