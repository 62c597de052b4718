#pragma once
// One source of property values (file system, document metadata, picture tags, ...).
// Providers are shared by the reader's worker threads: read() must be safe to call from
// several threads at once.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertySet.h"
#include "platform/props/TReadBudget.h"

namespace foliant {

// One file of a batch read (IPropertyProvider::readBatch).
struct TBatchFile {
  const TPropertyFile* file = nullptr;
  std::vector<TPropertyKey> wanted;
  TPropertySet* out = nullptr;
  TReadBudget* budget = nullptr;
};

// Told as a batch read goes on, on the reading thread: the read of a file begins (its time
// counts from here: the caller sets its budget's deadlines) or is done (its values are in).
// Every file begins and ends once, in order; a file may be begun again after another.
class IBatchProgress {
public:
  virtual void begins(std::size_t index) = 0;
  // The file is read in this process after all (no helper took it, or none said it was
  // ready): it begins again, its time counting afresh from here, not from the wait.
  virtual void readsHere(std::size_t index) = 0;
  virtual void done(std::size_t index) = 0;
  // The file's read goes on past its deadline, to `until`: its calls each answer, slowly (a
  // slow share), and it is not to be given up before then.
  virtual void goesOn(std::size_t index, std::chrono::steady_clock::time_point until) {}

protected:
  ~IBatchProgress() = default;
};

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
  // Whether readBatch costs less than read() file after file (reads in a helper process).
  [[nodiscard]] virtual bool readsInBatches() const { return false; }
  // Reads several files accepted by this provider, each within its own budget, telling
  // `progress` as each begins and is done. By default, read() one after another.
  virtual void readBatch(std::span<TBatchFile> files, IBatchProgress& progress) const {
    for (std::size_t i = 0; i < files.size(); ++i) {
      progress.begins(i);
      read(*files[i].file, files[i].wanted, *files[i].out, *files[i].budget);
      progress.done(i);
    }
  }
  // The reader's owner has every value it asked for and asks for nothing more for now (its
  // listing is whole): what is kept only to read the next files sooner may go.
  virtual void rest() const {}
};

} // namespace foliant
