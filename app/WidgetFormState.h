#pragma once
// The main window's stored controls as the form storage reads and writes them.

#include "app/TForm1Controls.h"
#include "prefs/StoredFormState.h"

namespace foliant {

class WidgetFormState : public StoredFormState {
public:
  explicit WidgetFormState(const TForm1Controls& controls) : m_ui(controls) {}

  std::optional<StoredValue> readProperty(std::string_view name) const override;
  // Puts a value back without running the control's change handlers; values out of a
  // list's range are ignored.
  void writeProperty(std::string_view name, const StoredValue& value) override;
  CheckListModel* checkList(std::string_view name) override;

private:
  const TForm1Controls& m_ui;
};

} // namespace foliant
