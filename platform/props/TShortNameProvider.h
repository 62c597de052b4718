#pragma once
// The two short-name columns ("8.3 Full Path", "8.3 FileName") as property keys, so that
// they are read on the workers like every other column.

#include <memory>

#include "platform/props/IPropertyProvider.h"
#include "platform/props/TShortNameResolver.h"

namespace foliant {

class TShortNameProvider : public IPropertyProvider {
public:
  TShortNameProvider() : m_resolver(std::make_shared<TShortNameResolver>()) {}
  explicit TShortNameProvider(std::shared_ptr<TShortNameResolver> resolver) : m_resolver(std::move(resolver)) {}

  [[nodiscard]] std::string_view name() const override { return "short names"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;

private:
  std::shared_ptr<TShortNameResolver> m_resolver;
};

} // namespace foliant
