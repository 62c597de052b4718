#pragma once
// The values one file gave for the keys asked, in the order they were found.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertyValue.h"

namespace foliant {

class TPropertySet {
public:
  // Keeps the first non-empty value of a key: the more specific provider, asked first, wins.
  void set(const TPropertyKey& key, TPropertyValue value) {
    if (value.empty()) return;
    for (const auto& [k, v] : m_values) {
      if (k == key) return;
    }
    m_values.emplace_back(key, std::move(value));
  }
  void reserve(std::size_t count) { m_values.reserve(count); }
  // set() of each of `other`'s values, moved.
  void merge(TPropertySet&& other) {
    if (m_values.empty()) {
      m_values = std::move(other.m_values);
      return;
    }
    for (auto& [key, value] : other.m_values) set(key, std::move(value));
  }
  [[nodiscard]] const TPropertyValue* find(const TPropertyKey& key) const {
    for (const auto& [k, v] : m_values) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  [[nodiscard]] TPropertyValue value(const TPropertyKey& key) const {
    const TPropertyValue* v = find(key);
    return v != nullptr ? *v : TPropertyValue();
  }
  [[nodiscard]] bool empty() const { return m_values.empty(); }
  [[nodiscard]] const std::vector<std::pair<TPropertyKey, TPropertyValue>>& values() const { return m_values; }

private:
  std::vector<std::pair<TPropertyKey, TPropertyValue>> m_values;
};

} // namespace foliant
