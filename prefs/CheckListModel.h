#pragma once
// What the program needs of a three-state check list, without the widget.

#include <string>

namespace foliant {

// The stored numbers of the three states.
enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

class CheckListModel {
public:
  virtual ~CheckListModel() = default;
  [[nodiscard]] virtual int itemCount() const = 0;
  [[nodiscard]] virtual std::string itemText(int index) const = 0;
  [[nodiscard]] virtual CheckState itemState(int index) const = 0;
  virtual void setItemState(int index, CheckState state) = 0;
};

} // namespace foliant
