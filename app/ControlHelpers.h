#pragma once
// Helpers for controls.

#include <QString>

#include <initializer_list>

class QAbstractButton;
class QIcon;
class QWidget;

namespace foliant {

// Sets the box's checked state without running its click handlers.
void SetCheckedSilently(QAbstractButton* box, bool value);

// The widgets side by side without margins, followed by a stretch unless `stretch` is false.
[[nodiscard]] QWidget* widgetRow(std::initializer_list<QWidget*> widgets, bool stretch = true);

// The widgets side by side without margins while the width holds them, else in further
// rows, each widget whole (a TFlowLayout).
[[nodiscard]] QWidget* wrappingRow(std::initializer_list<QWidget*> widgets);

// The spin boxes, date pickers and lists on `page`, a page that scrolls, take the mouse
// wheel only once the user has put the focus in them: the wheel turned to scroll the page
// passes to the page and never changes a value that happens to move under the pointer.
void wheelScrollsPastValues(QWidget& page);

// The icon theme's "edit-copy" icon; where the theme has none, a drawn one (two
// overlapping sheets), so that a copy command never shows a stranger's glyph.
[[nodiscard]] QIcon copyIcon();

// Gives a new control its object name (the name the form's controls, the saved window
// state and the tests find it by) and returns it.
template <class Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

} // namespace foliant
