/*
 * A tool button whose icon and tooltip show its current TColor, and whose drop-down menu sets it.
 * The menu's entries and the "Other..." colour dialog both go through setColor, which stores the
 * value, repaints the swatch and emits colorChanged only on a real change. toQColor and fromQColor
 * convert between TColor and QColor through the red, green and blue bytes.
 */
#include "settings/TColorButton.h"

#include "settings/SummaryColors.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace foliant {
namespace {

constexpr TColor kMenuColors[] = {clBlack, clMaroon, clGreen, clOlive,   clNavy, clPurple, clTeal, clGray,
                                  clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

QIcon swatch(TColor color) {
  QPixmap pixmap(32, 16);
  pixmap.fill(TColorButton::toQColor(color));
  QPainter painter(&pixmap);
  // The grey one-pixel border keeps white and light swatches visible against the menu.
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

} // namespace

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 16));
  auto* menu = new QMenu(this);
  for (const TColor color : kMenuColors) {
    QAction* action = menu->addAction(swatch(color), QString::fromStdString(ColorDisplayName(color)));
    // The colour is captured by value, so each action keeps its own colour.
    connect(action, &QAction::triggered, this, [this, color] { setColor(color); });
  }
  menu->addSeparator();
  connect(menu->addAction(tr("&Other...")), &QAction::triggered, this, [this] { chooseOther(); });
  setMenu(menu);
  // Paints the initial clBlack swatch and tooltip, since setColor would not repaint for an
  // unchanged colour.
  paintSwatch();
}

void TColorButton::setColor(TColor color) {
  // The same colour causes no repaint and no signal, so connected handlers do not run for a no-op.
  if (color == m_color)
    return;
  m_color = color;
  paintSwatch();
  emit colorChanged(color);
}

QColor TColorButton::toQColor(TColor color) {
  // ColorToRGB resolves system colours first, so they get their current RGB values.
  const TColor rgb = ColorToRGB(color);
  return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

TColor TColorButton::fromQColor(const QColor& color) {
  return makeColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                   static_cast<std::uint8_t>(color.blue()));
}

void TColorButton::chooseOther() {
  const QColor chosen = QColorDialog::getColor(toQColor(m_color), this);
  // A cancelled dialog returns an invalid colour, which leaves the button unchanged.
  if (chosen.isValid())
    setColor(fromQColor(chosen));
}

void TColorButton::paintSwatch() {
  setIcon(swatch(m_color));
  setToolTip(QString::fromStdString(ColorDisplayName(m_color)));
}

} // namespace foliant
