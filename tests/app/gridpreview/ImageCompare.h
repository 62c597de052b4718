#pragma once
// Comparing a rendered page with a stored one so that font rasterisation does not matter:
// both are reduced to small greyscale images compared with a generous tolerance, and the
// bands of rows and columns that hold ink must lie in the same places.

#include <QImage>

#include <string>
#include <vector>

namespace foliant::test {

struct ImageDifference {
  double meanDifference = 0;   // 0..255, of the reduced images
  double pixelsOff = 0;        // share of reduced pixels beyond the tolerance
  int inkRowMismatch = 0;      // rows with ink in one image and none near it in the other
  int inkColumnMismatch = 0;
  std::string describe() const {
    return "mean difference " + std::to_string(meanDifference) + ", pixels off " + std::to_string(pixelsOff) +
           ", ink rows apart " + std::to_string(inkRowMismatch) + ", ink columns apart " +
           std::to_string(inkColumnMismatch);
  }
};

inline QImage reduced(const QImage& image, int factor) {
  return image.convertToFormat(QImage::Format_Grayscale8)
      .scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Which rows (or columns) hold ink: a pixel clearly dark, as text strokes are (hairlines
// drawn lighter by antialiasing do not count, so their rasterisation does not matter).
inline constexpr int kInkLevel = 128;
inline std::vector<bool> inkProfile(const QImage& grey, bool rows) {
  const int n = rows ? grey.height() : grey.width();
  const int m = rows ? grey.width() : grey.height();
  std::vector<bool> ink(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m && !ink[static_cast<std::size_t>(i)]; ++j)
      ink[static_cast<std::size_t>(i)] = qGray(rows ? grey.pixel(j, i) : grey.pixel(i, j)) < kInkLevel;
  return ink;
}

// Entries with ink in `a` that have no ink within `slack` entries in `b`.
inline int inkApart(const std::vector<bool>& a, const std::vector<bool>& b, int slack) {
  int apart = 0;
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    if (!a[static_cast<std::size_t>(i)])
      continue;
    bool near = false;
    for (int d = -slack; d <= slack && !near; ++d) {
      const int k = i + d;
      near = k >= 0 && k < static_cast<int>(b.size()) && b[static_cast<std::size_t>(k)];
    }
    apart += near ? 0 : 1;
  }
  return apart;
}

inline ImageDifference compareImages(const QImage& actual, const QImage& expected, int tolerance = 64) {
  ImageDifference d;
  const QImage a = reduced(actual, 3);
  const QImage b = reduced(expected, 3);
  if (a.size() != b.size()) {
    d.meanDifference = 255;
    d.pixelsOff = 1;
    return d;
  }
  double sum = 0;
  long off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int diff = std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
      sum += diff;
      off += diff > tolerance ? 1 : 0;
    }
  const double count = double(a.width()) * a.height();
  d.meanDifference = sum / count;
  d.pixelsOff = off / count;
  // Ink bands on the reduced images, one reduced pixel of slack: sub-pixel differences of
  // glyphs and lines do not move a band.
  d.inkRowMismatch = inkApart(inkProfile(a, true), inkProfile(b, true), 1) + inkApart(inkProfile(b, true), inkProfile(a, true), 1);
  d.inkColumnMismatch = inkApart(inkProfile(a, false), inkProfile(b, false), 1) + inkApart(inkProfile(b, false), inkProfile(a, false), 1);
  return d;
}

} // namespace foliant::test
