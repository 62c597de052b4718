// Large buffers of TMappedAllocator leave no memory behind once freed, also when a worker
// thread filled and dropped them: under the program's heap settings, from the heap they would
// stay in that thread's heap.
#include "app/core/ProcessSettings.h"
#include "platform/base/MappedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>

using namespace foliant;

namespace {

// Whether `address` lies in one of the process's mappings.
bool mapped(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && at >= from && at < to)
      return true;
  }
  return false;
}

} // namespace

TEST(MappedAllocator, ALargeBufferAWorkerFilledIsGoneOnceFreed) {
  ApplyProcessSettings();  // as the program's main
  const void* keys = nullptr;
  const void* names = nullptr;
  std::thread worker([&] {
    TMappedVector<std::uint64_t> numbers(std::size_t{1} << 20);
    std::iota(numbers.begin(), numbers.end(), 0);
    TMappedString text;
    for (int i = 0; i < 100'000; ++i)
      text += "name" + std::to_string(i);  // grows past the mapped size on its own
    keys = numbers.data();
    names = text.data();
    EXPECT_EQ(numbers.back(), (std::uint64_t{1} << 20) - 1);
    EXPECT_TRUE(mapped(keys));
    EXPECT_TRUE(mapped(names));
  });
  worker.join();
  EXPECT_FALSE(mapped(keys));
  EXPECT_FALSE(mapped(names));
}

TEST(MappedAllocator, SmallAndLargeBuffersKeepTheirContentsAsTheyGrow) {
  TMappedVector<std::uint32_t> values;
  for (std::uint32_t i = 0; i < 300'000; ++i)
    values.push_back(i * 3);
  for (std::uint32_t i = 0; i < values.size(); i += 997)
    ASSERT_EQ(values[i], i * 3);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values.back(), 27u);
}
