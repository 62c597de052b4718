#pragma once
// The scalar PDF values: references, null, booleans, integers and reals.

#include "pdf/TPdfObject.h"

#include <cstdint>

namespace foliant {

// Stands in a container for an indirect object: written as its reference.
class TPdfVirtualObject final : public TPdfObject {
public:
  explicit TPdfVirtualObject(std::int32_t number) : TPdfObject(TPdfObjectType::otVirtual, number) {}
};

class TPdfNull final : public TPdfObject {
public:
  void WriteContent(TPdfWrite& w) override;
};

class TPdfBoolean final : public TPdfObject {
public:
  explicit TPdfBoolean(bool value) : m_value(value) {}
  [[nodiscard]] bool Value() const { return m_value; }
  void WriteContent(TPdfWrite& w) override;

private:
  bool m_value;
};

class TPdfNumber final : public TPdfObject {
public:
  explicit TPdfNumber(std::int64_t value) : m_value(value) {}
  [[nodiscard]] std::int64_t Value() const { return m_value; }
  void SetValue(std::int64_t value) { m_value = value; }
  void WriteContent(TPdfWrite& w) override;

private:
  std::int64_t m_value;
};

class TPdfReal final : public TPdfObject {
public:
  explicit TPdfReal(double value) : m_value(value) {}
  [[nodiscard]] double Value() const { return m_value; }
  void WriteContent(TPdfWrite& w) override;

private:
  double m_value;
};

} // namespace foliant
