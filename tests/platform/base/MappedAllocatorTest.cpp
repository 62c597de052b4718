// Large buffers of TMappedAllocator leave no memory behind once freed, also when a worker
// thread filled and dropped them: under the program's heap settings, from the heap they would
// stay in that thread's heap.
#include "app/core/ProcessSettings.h"
#include "platform/base/MappedAllocator.h"
#include "tests/support/Mappings.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <thread>

using namespace foliant;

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
    EXPECT_TRUE(test::IsMapped(keys));
    EXPECT_TRUE(test::IsMapped(names));
  });
  worker.join();
  EXPECT_FALSE(test::IsMapped(keys));
  EXPECT_FALSE(test::IsMapped(names));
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

TEST(MappedAllocatorDeathTest, AWritePastALargeBufferIsReported) {
  if (!test::UnderAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer reports this in the sanitizer build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TMappedVector<char> buffer(TMappedAllocator<char>::kMappedFromBytes + 100);
  volatile char* past = buffer.data() + buffer.size();
  EXPECT_DEATH(*past = 1, "AddressSanitizer: use-after-poison");
}
