#pragma once
// Stands for one provider of the property module (TPropertyLibraries): knows the files it
// reads by their MIME type and the keys it gives from a table (filekind), and loads the module
// only when such a file is read in this process, where no helper reads it.

#include <memory>

#include "platform/props/TPropertyLibraries.h"

namespace foliant {

class TLibraryPropertyProvider : public IPropertyProvider {
public:
  TLibraryPropertyProvider(std::shared_ptr<TPropertyLibraries> libraries, TPropertyLibraries::Index index);

  [[nodiscard]] std::string_view name() const override;
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override;
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
            TReadBudget& budget) const override;
  [[nodiscard]] bool readsInBatches() const override { return true; }
  void readBatch(std::span<TBatchFile> files, IBatchProgress& progress) const override;
  void rest() const override;

  // The program's four: documents, pictures, music and video, sharing one module load.
  [[nodiscard]] static std::vector<std::shared_ptr<const IPropertyProvider>> all(
      std::shared_ptr<const IOleSummaryReader> ole);

private:
  // Without a helper, in this process.
  void readHere(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
                TReadBudget& budget) const;

  std::shared_ptr<TPropertyLibraries> m_libraries;
  TPropertyLibraries::Index m_index;
};

} // namespace foliant
