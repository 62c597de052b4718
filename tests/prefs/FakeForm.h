#pragma once
// A window's stored controls without widgets: any property can be written and read back;
// two check lists ("clbItems", "clb83") of a few items.

#include "prefs/StoredFormState.h"
#include "tests/prefs/FakeCheckList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace foliant::test {

class FakeForm : public StoredFormState {
public:
  FakeForm() {
    m_lists["clbItems"] = std::make_unique<FakeCheckList>(std::vector<std::string>{"Name", "Size", "Item Type"});
    m_lists["clb83"] = std::make_unique<FakeCheckList>(std::vector<std::string>{"8.3 Full Path", "8.3 FileName"});
  }
  std::optional<StoredValue> readProperty(std::string_view name) const override {
    const auto it = m_values.find(std::string(name));
    return it == m_values.end() ? std::nullopt : std::optional<StoredValue>(it->second);
  }
  void writeProperty(std::string_view name, const StoredValue& value) override { m_values[std::string(name)] = value; }
  CheckListModel* checkList(std::string_view name) override {
    const auto it = m_lists.find(std::string(name));
    return it == m_lists.end() ? nullptr : it->second.get();
  }

  std::map<std::string, StoredValue> m_values;
  std::map<std::string, std::unique_ptr<FakeCheckList>> m_lists;
};

} // namespace foliant::test
