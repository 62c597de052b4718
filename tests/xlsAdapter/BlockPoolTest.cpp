#include "xlsAdapter/base/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace foliant {
namespace {

// More blocks than one 2 MiB slab holds, so that every path crosses slabs.
constexpr std::size_t kBlocks = 100'000;
constexpr std::size_t kBlockSize = 56;  // rounded up to a multiple of 16

struct Stamped {
  void* block;
  std::uint64_t stamp;
};

void Stamp(const Stamped& s) {
  std::memset(s.block, static_cast<int>(s.stamp & 0xFF), kBlockSize);
  std::memcpy(s.block, &s.stamp, sizeof s.stamp);
}

bool Intact(const Stamped& s) {
  std::uint64_t stamp = 0;
  std::memcpy(&stamp, s.block, sizeof stamp);
  const auto* bytes = static_cast<const unsigned char*>(s.block);
  return stamp == s.stamp && std::all_of(bytes + sizeof stamp, bytes + kBlockSize,
                                         [&](unsigned char b) { return b == (s.stamp & 0xFF); });
}

bool Mapped(const void* address) {
  const long page = ::sysconf(_SC_PAGESIZE);
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~static_cast<std::uintptr_t>(page - 1));
  return ::msync(start, static_cast<std::size_t>(page), MS_ASYNC) == 0 || errno != ENOMEM;
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Blocks stay apart and keep their bytes while others are freed in a random order and
// handed out again.
TEST(BlockPool, BlocksStayApartAcrossSlabsWhileOthersComeAndGo) {
  TBlockPool pool(kBlockSize);
  EXPECT_EQ(pool.BlockSize(), 64u);
  std::vector<Stamped> live;
  for (std::uint64_t i = 0; i < kBlocks; ++i) {
    live.push_back({pool.Allocate(), i});
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(live.back().block) % alignof(std::max_align_t), 0u);
    Stamp(live.back());
  }
  std::mt19937 random(16);
  std::shuffle(live.begin(), live.end(), random);
  std::set<void*> freed;
  for (std::size_t i = 0; i < kBlocks / 2; ++i) {
    freed.insert(live.back().block);
    pool.Free(live.back().block);
    live.pop_back();
  }
  std::size_t reused = 0;
  for (std::uint64_t i = 0; i < kBlocks / 2; ++i) {
    live.push_back({pool.Allocate(), kBlocks + i});
    reused += freed.count(live.back().block);
    Stamp(live.back());
  }
  if (!UnderAddressSanitizer()) {
    EXPECT_GT(reused, 0u);
  }
  for (const Stamped& s : live)
    ASSERT_TRUE(Intact(s)) << "block " << s.stamp;
  std::set<void*> distinct;
  for (const Stamped& s : live)
    distinct.insert(s.block);
  EXPECT_EQ(distinct.size(), live.size());
  for (const Stamped& s : live)
    pool.Free(s.block);
}

// The memory goes back to the system once every block of a slab is freed, so a large
// sheet leaves nothing behind when its workbook goes.
TEST(BlockPool, FreeingEveryBlockGivesTheMemoryBack) {
  if (UnderAddressSanitizer()) {
    GTEST_SKIP() << "blocks come from operator new under AddressSanitizer";
  }
  TBlockPool pool(kBlockSize);
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < kBlocks; ++i)
    blocks.push_back(pool.Allocate());
  ASSERT_TRUE(Mapped(blocks.front()));
  ASSERT_TRUE(Mapped(blocks.back()));
  for (void* block : blocks)
    pool.Free(block);
  EXPECT_FALSE(Mapped(blocks.front()));
  EXPECT_FALSE(Mapped(blocks.back()));
  void* again = pool.Allocate();  // a new slab, after the pool had none
  Stamp({again, 7});
  EXPECT_TRUE(Intact({again, 7}));
  pool.Free(again);
}

// Threads that allocate and free at once never get the same block.
TEST(BlockPool, ThreadsShareOnePool) {
  TBlockPool pool(kBlockSize);
  std::vector<std::thread> threads;
  std::vector<bool> intact(4, false);
  for (std::size_t t = 0; t < intact.size(); ++t) {
    threads.emplace_back([&pool, &intact, t] {
      std::vector<Stamped> mine;
      bool ok = true;
      for (std::uint64_t i = 0; i < 20'000; ++i) {
        mine.push_back({pool.Allocate(), t << 32 | i});
        Stamp(mine.back());
        if (i % 3 == 0) {
          ok = ok && Intact(mine.front());
          pool.Free(mine.front().block);
          mine.erase(mine.begin());
        }
      }
      for (const Stamped& s : mine) {
        ok = ok && Intact(s);
        pool.Free(s.block);
      }
      intact[t] = ok;
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(std::count(intact.begin(), intact.end(), true), 4);
}

} // namespace
} // namespace foliant
