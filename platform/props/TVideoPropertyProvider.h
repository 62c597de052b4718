#pragma once
// Video and media properties of video files (video/* by name), through MediaInfo, which
// is fed from our own open of the file (names need not be valid text) and reads at most
// no more than the read budget pays for.

#include "platform/props/IPropertyProvider.h"

namespace foliant {

class TVideoPropertyProvider : public IPropertyProvider {
public:
  [[nodiscard]] std::string_view name() const override { return "video"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override;
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;
};

} // namespace foliant
