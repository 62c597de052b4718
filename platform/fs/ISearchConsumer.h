#pragma once

#include <cstdint>

#include "platform/fs/TSearchBatch.h"

namespace foliant {

// Receives a search's results. Both calls come from the search's delivery thread, one at a
// time and in order: batches at most every 400 ms and a last one at the end, then exactly
// one searchEnded, also after a stop. `generation` names the search (TFileSearch::start);
// a receiver drops what belongs to a search other than its current one. Neither call may
// start or stop a search of the same TFileSearch.
class ISearchConsumer {
public:
  virtual ~ISearchConsumer() = default;
  virtual void searchBatch(std::uint64_t generation, TSearchBatch batch) = 0;
  virtual void searchEnded(std::uint64_t generation, const TSearchSummary& summary) = 0;
};

} // namespace foliant
