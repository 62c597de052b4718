// What the file-system gate's place of a question costs: by the path's name alone (the gate
// before it followed links) against the place its calls reach (the links on its way followed
// in the question's worker), on 10^5 local paths without links and 10^5 through a link; and
// whole questions (a worker and a stat each) both ways, on 10^4 of them. Rounds interleave
// the cases; one line per case:
//   case  best-ns-per-path  median-ns-per-path
// Usage: bench_gate_place [ROUNDS=7]

#include "platform/fs/FileSystemAsk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using foliant::TLastLink;

namespace {

constexpr int kFolders = 250;
constexpr int kFilesPerFolder = 400;  // 10^5 paths
constexpr std::size_t kQuestions = 10'000;

// `root`/dNNN/fNNN, made; the same paths under `through` (a link to `root`).
std::vector<std::string> makePaths(const fs::path& root, const std::string& prefix) {
  std::vector<std::string> paths;
  paths.reserve(kFolders * kFilesPerFolder);
  for (int d = 0; d < kFolders; ++d) {
    const fs::path folder = root / ("d" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const std::string name = "f" + std::to_string(f);
      const fs::path file = folder / name;
      if (!fs::exists(file)) ::close(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
      paths.push_back(prefix + "/d" + std::to_string(d) + "/" + name);
    }
  }
  return paths;
}

bool isFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The gate before: a question counted at the place its path's name says.
std::uint64_t byName(const std::vector<std::string>& paths, std::size_t count) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += foliant::askPlaceOf(paths[i]).device;
  return sum;
}

// The gate now: the same, and the place its calls reach, found in its worker.
std::uint64_t reached(const std::vector<std::string>& paths, std::size_t count) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sum += foliant::askPlaceOf(paths[i]).device;
    foliant::TCallWatch watch;
    if (const auto place = foliant::beginsReaching(watch, paths[i], TLastLink::Kept)) sum += place->place.device;
  }
  return sum;
}

std::uint64_t questionsByName(const std::vector<std::string>& paths, std::size_t count) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& path = paths[i];
    const foliant::TAnswer<bool> answer = foliant::askFileSystemAtWatched<bool>(
        foliant::askPlaceOf(path), [&path](foliant::TCallWatch&) { return isFile(path); });
    sum += answer.known() && *answer;
  }
  return sum;
}

std::uint64_t questionsReaching(const std::vector<std::string>& paths, std::size_t count) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& path = paths[i];
    const foliant::TAnswer<bool> answer = foliant::askFileSystemAbout(path, [&path] { return isFile(path); });
    sum += answer.known() && *answer;
  }
  return sum;
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const fs::path root = fs::canonical(fs::temp_directory_path()) / ("bench-gate-place-" + std::to_string(::getpid()));
  const std::vector<std::string> plain = makePaths(root, root.string());
  fs::create_directory_symlink(root, root / "link");
  const std::vector<std::string> linked = makePaths(root, (root / "link").string());

  struct Case {
    std::string name;
    std::function<std::uint64_t()> run;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"place-by-name-plain", [&] { return byName(plain, plain.size()); }, plain.size()},
      {"place-reached-plain", [&] { return reached(plain, plain.size()); }, plain.size()},
      {"place-by-name-through-link", [&] { return byName(linked, linked.size()); }, linked.size()},
      {"place-reached-through-link", [&] { return reached(linked, linked.size()); }, linked.size()},
      {"question-by-name-plain", [&] { return questionsByName(plain, kQuestions); }, kQuestions},
      {"question-reaching-plain", [&] { return questionsReaching(plain, kQuestions); }, kQuestions},
  };
  std::map<std::string, std::vector<double>> perPath;
  std::uint64_t sink = 0;
  for (int round = 0; round < rounds; ++round) {
    // Each pair (before, after) in turn, which of the two first alternating by round.
    for (std::size_t pair = 0; pair < cases.size(); pair += 2) {
      for (std::size_t k = 0; k < 2; ++k) {
        const Case& c = cases[pair + ((k + static_cast<std::size_t>(round)) % 2)];
        const auto start = std::chrono::steady_clock::now();
        sink += c.run();
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        perPath[c.name].push_back(ns / static_cast<double>(c.count));
      }
    }
  }
  for (const Case& c : cases) {
    std::vector<double>& times = perPath[c.name];
    std::sort(times.begin(), times.end());
    std::printf("%s %.0f %.0f\n", c.name.c_str(), times.front(), times[times.size() / 2]);
  }
  std::fprintf(stderr, "(%llu)\n", static_cast<unsigned long long>(sink));
  fs::remove_all(root);
  return 0;
}
