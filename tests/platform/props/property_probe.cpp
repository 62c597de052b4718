// Reads the Title and Perceived Type of files through one property reader, as the window's
// column feed does, one file after another (so each read finds what the ones before it left
// in the cache), and prints "<round>\t<path>\t<title>\t<type>" a line each. With
// --retag SOURCE TITLE it then rewrites SOURCE's song in place with TITLE (a title of the
// same length: the size stays), puts its modification time back, as taggers that keep a
// file's dates do, and reads every file again in the same reader (round 2).
//
//   property_probe [--retag SOURCE TITLE] PATH...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TPropertyReader.h"
#include "platform/props/samples/SampleFiles.h"

namespace {

using namespace foliant;

// Writes a song titled `title` over `path`'s bytes, in place, keeping its times.
bool retag(const std::string& path, const std::string& title) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return false;
  const std::string fresh = path + ".retagged";
  samples::writeMp3(fresh, title, 200);
  std::ifstream in(fresh, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(fresh.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  const timespec times[2] = {before.st_atim, before.st_mtim};
  const bool timesKept = ::futimens(fd, times) == 0;
  ::close(fd);
  return written && timesKept;
}

} // namespace

int main(int argc, char** argv) {
  std::string retagSource;
  std::string retagTitle;
  int at = 1;
  if (argc > 3 && std::strcmp(argv[1], "--retag") == 0) {
    retagSource = argv[2];
    retagTitle = argv[3];
    at = 4;
  }
  const std::vector<std::string> paths(argv + at, argv + argc);
  std::mutex lock;
  std::condition_variable arrived;
  TPropertyReader reader(TPropertyReader::standardProviders(), [&] {
    std::lock_guard guard(lock);
    arrived.notify_all();
  });
  const pkey::Keys& keys = pkey::keys();
  reader.restart({keys.title, keys.perceivedType});
  const auto readAll = [&](int round) {
    for (const std::string& path : paths) {
      reader.submit({{0, path}});
      std::vector<TPropertyReader::Result> results;
      std::unique_lock guard(lock);
      arrived.wait(guard, [&] { return !(results = reader.takeResults()).empty(); });
      const TPropertySet& values = results.front().values;
      std::printf("%d\t%s\t%s\t%s\n", round, path.c_str(), values.value(keys.title).displayText().c_str(),
                  values.value(keys.perceivedType).displayText().c_str());
    }
  };
  readAll(1);
  if (!retagSource.empty()) {
    if (!retag(retagSource, retagTitle)) {
      std::perror(retagSource.c_str());
      return 1;
    }
    readAll(2);
  }
  return 0;
}
