#pragma once
// One source of property values (file system, document metadata, picture tags, ...).
// Providers are shared by the reader's worker threads: read() must be safe to call from
// several threads at once.

#include <string_view>
#include <vector>

#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertySet.h"
#include "platform/props/TReadBudget.h"

namespace foliant {

class IPropertyProvider {
public:
  virtual ~IPropertyProvider() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual bool provides(const TPropertyKey& key) const = 0;
  // Whether this provider reads files of this kind; decided by MIME type (from the name).
  [[nodiscard]] virtual bool accepts(const TPropertyFile& file) const = 0;
  // Reads the `wanted` keys (all provided by this provider) of one file, opening it at
  // most once, and puts what it finds into `out`. Unreadable or malformed files give no
  // values; a file that would cost more than `budget` gives what the budget paid for (the
  // cheap values: tags without the length, no page count). read() never throws.
  virtual void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
                    TReadBudget& budget) const = 0;
};

} // namespace foliant
