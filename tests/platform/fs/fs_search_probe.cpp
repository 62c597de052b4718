// Lists a folder recursively and prints how many folders could not be read and the first
// of them, the same for folders read only in part, then each entry listed without details
// (its path below the folder): run by the tests without root's privileges.
#include <cstdio>
#include <set>
#include <string>

#include "platform/fs/TFileSearch.h"
#include "platform/fs/TListingResult.h"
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
  std::printf("partly unreadable %llu %s\n", static_cast<unsigned long long>(summary.partlyUnreadableFolders),
              summary.firstPartlyUnreadableFolder.c_str());
  foliant::TListingResult result;
  for (const auto& [generation, batch] : consumer.batches) result.append(batch);
  std::set<std::string> withoutDetails;
  const std::size_t rootLength = std::string(argv[1]).size() + 1;
  for (std::uint32_t i = 0; i < result.size(); ++i) {
    if (!result.entry(i).stat.hasDetails()) withoutDetails.insert(result.fullPath(i).substr(rootLength));
  }
  for (const std::string& path : withoutDetails) std::printf("without details %s\n", path.c_str());
  return 0;
}
