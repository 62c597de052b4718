#pragma once
// A file search slow enough that a listing is still running when a test acts.

#include <chrono>
#include <memory>
#include <thread>

#include "platform/fs/TFileSearch.h"
#include "platform/fs/TPosixFolderReader.h"

namespace foliant::test {

// Reads one entry at a time, 3 ms each.
class SlowReader : public TPosixFolderReader {
public:
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return TPosixFolderReader::statEntry(folder, name, stat);
  }
};

// One worker over the slow reader, batches every 20 ms.
inline TFileSearch::Config slowSearchConfig() {
  TFileSearch::Config config;
  config.reader = std::make_shared<SlowReader>();
  config.workers = 1;
  config.batchInterval = std::chrono::milliseconds(20);
  return config;
}

} // namespace foliant::test
