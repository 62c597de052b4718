#pragma once
// A save that dies half-way: a child process writes part of `target` through
// AtomicFileWriter and is killed with SIGKILL there (no handler runs, nothing is cleaned up).

#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace foliant::test {

inline void killSaveHalfWay(const std::filesystem::path& target) {
  int halfWay[2];
  int never[2];
  ASSERT_EQ(::pipe(halfWay), 0);
  ASSERT_EQ(::pipe(never), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(halfWay[0]);
    ::close(never[1]);
    AtomicFileWriter writer(target);
    writer.write(std::string(1 << 20, 'x'));
    (void)::write(halfWay[1], "w", 1);
    char c = 0;
    (void)::read(never[0], &c, 1); // held here until killed
    ::_exit(0);
  }
  ::close(halfWay[1]);
  ::close(never[0]);
  char c = 0;
  EXPECT_EQ(::read(halfWay[0], &c, 1), 1) << "the save died before it was half-way";
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  ::close(halfWay[0]);
  ::close(never[1]);
}

} // namespace foliant::test
