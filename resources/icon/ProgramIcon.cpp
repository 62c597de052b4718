/*
 * Holds the icon as one ordered list of filled shapes in a 64-unit square and renders it two ways:
 * as SVG text with one element per shape, and as a QImage painted with QPainter. Both walk the
 * shapes in the same order, so in each output later shapes lie over earlier ones, such as the
 * folder's front over the page.
 */
#include "resources/icon/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <vector>

namespace foliant {
namespace {

constexpr double kViewBox = 64;

// One filled shape of the drawing: a polygon, or a rectangle with rounded corners.
struct IconShape {
  std::vector<QPointF> points;  // a polygon when not empty
  QRectF rect;                  // else this rectangle
  double radius = 0;
  QRgb fill = 0;
  QRgb stroke = 0;              // no outline when 0
  double strokeWidth = 0;
};

const std::vector<IconShape>& iconShapes() {
  // Built once, on first use. The brace order is points, rect, radius, fill, stroke, strokeWidth,
  // and an empty point list selects the rectangle.
  static const std::vector<IconShape> shapes {
      // the folder's back with its tab
      {{{6, 12}, {25, 12}, {30, 18}, {58, 18}, {58, 54}, {6, 54}}, {}, 0, 0xffc98a1b, 0xff8a5d10, 1.5},
      // the page
      {{}, {15, 7, 34, 42}, 2, 0xffffffff, 0xff4a5866, 2},
      // its list lines
      {{}, {21, 15, 22, 3.5}, 1, 0xff2f6db5, 0, 0},
      {{}, {21, 22, 22, 3.5}, 1, 0xff2f6db5, 0, 0},
      {{}, {21, 29, 16, 3.5}, 1, 0xff2f6db5, 0, 0},
      // the folder's front
      {{{4, 36}, {60, 36}, {56, 58}, {8, 58}}, {}, 0, 0xfff2b33d, 0xff8a5d10, 1.5},
  };
  return shapes;
}

std::string number(double value) {
  char text[32];
  // %g drops trailing zeros, so 12 prints as 12 and 3.5 as 3.5.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string colour(QRgb rgb) {
  char text[8];
  // Alpha is masked off, so 0xffc98a1b prints #c98a1b: seven characters plus the terminator fill
  // the buffer.
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xffffffu);
  return text;
}

std::string svgElement(const IconShape& shape) {
  std::string element;
  if (!shape.points.empty()) {
    element = "<polygon points=\"";
    for (const QPointF& point : shape.points)
      element += number(point.x()) + "," + number(point.y()) + " ";
    // Each point ends in a space, and the last one's space is overwritten with the closing quote.
    element.back() = '"';
  } else {
    element = "<rect x=\"" + number(shape.rect.x()) + "\" y=\"" + number(shape.rect.y()) + "\" width=\"" +
              number(shape.rect.width()) + "\" height=\"" + number(shape.rect.height()) + "\" rx=\"" +
              number(shape.radius) + "\"";
  }
  element += " fill=\"" + colour(shape.fill) + "\"";
  // A zero stroke writes no outline, matching the painter's NoPen below.
  if (shape.stroke != 0)
    element += " stroke=\"" + colour(shape.stroke) + "\" stroke-width=\"" + number(shape.strokeWidth) +
               "\" stroke-linejoin=\"round\"";
  return element + "/>\n";
}

} // namespace

std::string ProgramIconSvg() {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  for (const IconShape& shape : iconShapes())
    svg += "  " + svgElement(shape);
  return svg + "</svg>\n";
}

QImage ProgramIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the 64-unit drawing onto the image. At size 32 the factor is 0.5, so the page rectangle
  // 15,7,34,42 lands at 7.5,3.5, 17 by 21 pixels.
  painter.scale(size / kViewBox, size / kViewBox);
  for (const IconShape& shape : iconShapes()) {
    painter.setBrush(QColor::fromRgba(shape.fill));
    if (shape.stroke != 0)
      painter.setPen(QPen(QColor::fromRgba(shape.stroke), shape.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    else
      painter.setPen(Qt::NoPen);
    if (!shape.points.empty())
      painter.drawPolygon(QPolygonF(QList<QPointF>(shape.points.begin(), shape.points.end())));
    else
      painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
  }
  return image;
}

} // namespace foliant
