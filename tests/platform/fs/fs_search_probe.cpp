// Lists a folder recursively and prints how many folders could not be read and the first
// of them: run by the tests without root's privileges.
#include <cstdio>

#include "platform/fs/TFileSearch.h"
#include "tests/platform/fs/FsFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  foliant::test::CollectingConsumer consumer;
  foliant::TFileSearch search(consumer);
  foliant::TSearchOptions options;
  options.folder = argv[1];
  options.recursive = true;
  search.start(options);
  if (!consumer.waitForEnds(1)) return 3;
  const foliant::TSearchSummary& summary = consumer.ends.at(0).second;
  std::printf("unreadable %llu %s\n", static_cast<unsigned long long>(summary.unreadableFolders),
              summary.firstUnreadableFolder.c_str());
  return 0;
}
