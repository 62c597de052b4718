#pragma once
// Helpers for controls.

#include <QString>

class QAbstractButton;

namespace foliant {

// Sets the box's checked state without running its click handlers.
void SetCheckedSilently(QAbstractButton* box, bool value);

// Gives a new control its object name (the name the form's controls, the saved window
// state and the tests find it by) and returns it.
template <class Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

} // namespace foliant
