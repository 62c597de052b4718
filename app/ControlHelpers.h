#pragma once
// Helpers for controls.

class QAbstractButton;

namespace foliant {

// Sets the box's checked state without running its click handlers.
void SetCheckedSilently(QAbstractButton* box, bool value);

} // namespace foliant
