/*
 * In-memory check list for tests: a fixed set of item texts with one state per item, starting
 * value-initialised, and an index outside the list throws std::out_of_range through at().
 */
#pragma once

#include "prefs/CheckListModel.h"

#include <string>
#include <utility>
#include <vector>

namespace foliant::test {

class FakeCheckList : public CheckListModel {
public:
  explicit FakeCheckList(std::vector<std::string> texts) : m_texts(std::move(texts)), m_states(m_texts.size()) {}
  int itemCount() const override { return static_cast<int>(m_texts.size()); }
  std::string itemText(int index) const override { return m_texts.at(index); }
  CheckState itemState(int index) const override { return m_states.at(index); }
  void setItemState(int index, CheckState state) override { m_states.at(index) = state; }

private:
  std::vector<std::string> m_texts;
  std::vector<CheckState> m_states;
};

} // namespace foliant::test
