#pragma once
// Music and audio tags of audio files (audio/* by name), through TagLib; length and bit
// rate from its fast audio-properties read. The file is read through its opened descriptor,
// never opened for writing.

#include "platform/props/IPropertyProvider.h"

namespace foliant {

class TMusicPropertyProvider : public IPropertyProvider {
public:
  TMusicPropertyProvider();
  [[nodiscard]] std::string_view name() const override { return "music"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override;
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;
};

} // namespace foliant
