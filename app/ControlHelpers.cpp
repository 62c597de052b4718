#include "app/ControlHelpers.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace foliant {

void SetCheckedSilently(QAbstractButton* box, bool value) {
  const QSignalBlocker blocker(box);
  box->setChecked(value);
}

} // namespace foliant
