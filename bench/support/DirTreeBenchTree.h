/*
 * Creates the tree once: each leaf path goes through create_directories, which makes its Project
 * and Part parents too, and the .complete marker is written last, so an interrupted build is done
 * again on the next run.
 */
#pragma once
// The Dir Tree benchmarks' tree: 102,050 folders (50 x 40 x 50) with `filesPerFolder` empty
// files in each leaf folder (1: 202,050 entries; 9: 1,002,050), made once and kept.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace foliant::bench {

inline void makeDirTreeBenchTree(const std::filesystem::path& root, int filesPerFolder) {
  if (std::filesystem::exists(root / ".complete"))
    return;
  std::printf("making the tree in %s ...\n", root.c_str());
  std::fflush(stdout);
  std::filesystem::create_directories(root);
  char name[64];
  for (int a = 0; a < 50; ++a)
    for (int b = 0; b < 40; ++b)
      for (int c = 0; c < 50; ++c) {
        std::snprintf(name, sizeof name, "Project %02d/Part %02d/Folder %02d", a, b, c);
        const std::filesystem::path leaf = root / name;
        std::filesystem::create_directories(leaf);
        for (int f = 0; f < filesPerFolder; ++f) {
          // The first file is notes.txt and the rest are numbered from 1, so 9 files per folder
          // give notes.txt and notes 1.txt to notes 8.txt.
          const std::string file = (leaf / (f == 0 ? std::string("notes.txt") : "notes " + std::to_string(f) + ".txt"));
          const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
          if (fd >= 0)
            ::close(fd);
        }
      }
  std::ofstream(root / ".complete") << "done";
}

} // namespace foliant::bench
