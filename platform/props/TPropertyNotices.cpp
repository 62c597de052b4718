#include "platform/props/TPropertyNotices.h"

namespace foliant {

TPropertyNotices& TPropertyNotices::session() {
  // Never destroyed: a reader's thread left behind in a hung call may come back after the
  // static destructors ran.
  static TPropertyNotices* const notices = new TPropertyNotices;
  return *notices;
}

void TPropertyNotices::say(std::string_view condition, std::string text) {
  std::lock_guard lock(m_lock);
  if (!m_conditions.emplace(condition).second) return;
  m_said.push_back(std::move(text));
  m_news = true;
}

std::vector<std::string> TPropertyNotices::takeUnshown() {
  if (!m_news.load()) return {};
  std::lock_guard lock(m_lock);
  std::vector<std::string> out(m_said.begin() + static_cast<std::ptrdiff_t>(m_shown), m_said.end());
  m_shown = m_said.size();
  m_news = false;
  return out;
}

std::vector<std::string> TPropertyNotices::said() const {
  std::lock_guard lock(m_lock);
  return m_said;
}

} // namespace foliant
