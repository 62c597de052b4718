#include "platform/base/CellArena.h"

#include "platform/base/HugePageSlab.h"
#include "tests/support/Mappings.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace foliant {
namespace {

// Sizes across the 8-byte classes, the wider ones and a block with a mapping of its own.
constexpr std::size_t kSizes[] = {1, 7, 8, 13, 24, 56, 200, 1000, 1025, 3000, 70'000, 200'000};

struct Stamped {
  unsigned char* block;
  std::size_t bytes;
  std::uint8_t stamp;
};

Stamped Allocate(TCellArena& arena, std::size_t bytes, std::uint8_t stamp) {
  Stamped s{static_cast<unsigned char*>(arena.Allocate(bytes)), bytes, stamp};
  std::memset(s.block, stamp, bytes);
  return s;
}

bool Intact(const Stamped& s) {
  return std::all_of(s.block, s.block + s.bytes, [&](unsigned char b) { return b == s.stamp; });
}

// Blocks of every size keep their bytes while others are freed in a random order and their
// room is handed out again.
TEST(CellArena, BlocksKeepTheirBytesWhileOthersComeAndGo) {
  TCellArena arena;
  std::mt19937 random(16);
  // Mostly small blocks, now and then one of the sizes above.
  const auto size = [&random] {
    return random() % 64 == 0 ? kSizes[random() % std::size(kSizes)] : std::size_t{1} + random() % 600;
  };
  std::vector<Stamped> live;
  for (int i = 0; i < 40'000; ++i) {
    live.push_back(Allocate(arena, size(), static_cast<std::uint8_t>(i)));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(live.back().block) % TCellArena::kAlignment, 0u);
  }
  std::shuffle(live.begin(), live.end(), random);
  std::set<unsigned char*> freed;
  for (std::size_t i = 0; i < 20'000; ++i) {
    freed.insert(live.back().block);
    TCellArena::Free(live.back().block, live.back().bytes);
    live.pop_back();
  }
  std::size_t reused = 0;
  for (int i = 0; i < 20'000; ++i) {
    live.push_back(Allocate(arena, size(), static_cast<std::uint8_t>(i + 7)));
    reused += freed.count(live.back().block);
  }
  EXPECT_GT(reused, 5'000u);
  EXPECT_EQ(arena.LiveBlocks(), live.size());
  for (const Stamped& s : live)
    ASSERT_TRUE(Intact(s)) << s.bytes << " bytes at " << static_cast<void*>(s.block);
  for (const Stamped& s : live)
    TCellArena::Free(s.block, s.bytes);
  EXPECT_EQ(arena.LiveBlocks(), 0u);
}

// A block that grows one step at a time, as a row does when its cells are set one by one,
// costs its final size, whether the blocks grow one after another or all a step together.
TEST(CellArena, GrowingBlocksReuseTheRoomOfTheirEarlierSizes) {
  constexpr std::size_t kBlocks = 20'000;
  constexpr std::size_t kSteps = 12;
  constexpr std::size_t kStepBytes = 20;
  std::size_t finalBytes = 0;
  {
    TCellArena once;
    std::vector<Stamped> blocks;
    for (std::size_t b = 0; b < kBlocks; ++b)
      blocks.push_back(Allocate(once, kSteps * kStepBytes, 1));
    finalBytes = once.MappedBytes();
    for (const Stamped& s : blocks)
      TCellArena::Free(s.block, s.bytes);
  }
  for (const bool blockByBlock : {true, false}) {
    TCellArena arena;
    std::vector<Stamped> blocks(kBlocks, Stamped{nullptr, 0, 0});
    const auto grow = [&](Stamped& s, std::size_t step) {
      const Stamped grown = Allocate(arena, step * kStepBytes, static_cast<std::uint8_t>(step));
      TCellArena::Free(s.block, s.bytes);
      s = grown;
    };
    if (blockByBlock) {
      for (Stamped& s : blocks)
        for (std::size_t step = 1; step <= kSteps; ++step)
          grow(s, step);
    } else {
      for (std::size_t step = 1; step <= kSteps; ++step)
        for (Stamped& s : blocks)
          grow(s, step);
    }
    EXPECT_LE(arena.MappedBytes(), finalBytes + 2 * kHugePageSlabBytes) << (blockByBlock ? "block by block" : "step by step");
    for (const Stamped& s : blocks) {
      ASSERT_TRUE(Intact(s));
      TCellArena::Free(s.block, s.bytes);
    }
  }
}

// A slab goes back to the system with its last block, a large block with itself, and the
// rest with the arena.
TEST(CellArena, MemoryGoesBackWithTheLastBlockOfASlabAndWithTheArena) {
  auto arena = std::make_unique<TCellArena>();
  std::vector<Stamped> blocks;
  for (int i = 0; i < 100'000; ++i)
    blocks.push_back(Allocate(*arena, 56, 3));
  const Stamped large = Allocate(*arena, 300'000, 4);
  ASSERT_TRUE(test::IsMapped(blocks.front().block));
  ASSERT_TRUE(test::IsMapped(large.block));
  ASSERT_GT(arena->MappedBytes(), 2 * kHugePageSlabBytes);
  TCellArena::Free(large.block, large.bytes);
  EXPECT_FALSE(test::IsMapped(large.block));
  for (const Stamped& s : blocks)
    TCellArena::Free(s.block, s.bytes);
  EXPECT_FALSE(test::IsMapped(blocks.front().block));
  EXPECT_LE(arena->MappedBytes(), kHugePageSlabBytes);  // the slab blocks are cut from stays
  const Stamped again = Allocate(*arena, 56, 5);
  EXPECT_TRUE(Intact(again));
  arena.reset();
  EXPECT_FALSE(test::IsMapped(again.block));
}

// A grid of a few rows costs no huge page (its first touch zeroes 2 MiB): an arena's first
// slab is small, a fill that outgrows it gets huge slabs, and a first block the small slab
// cannot hold gets a huge one.
TEST(CellArena, AFewBlocksTakeASmallSlabAndAFillGoesOnInHugeOnes) {
  TCellArena arena;
  std::vector<Stamped> blocks{Allocate(arena, 40, 1)};
  EXPECT_LT(arena.MappedBytes(), kHugePageSlabBytes / 8);
  for (std::uint8_t stamp = 2; arena.MappedBytes() < 2 * kHugePageSlabBytes; ++stamp)
    blocks.push_back(Allocate(arena, 1000 + stamp % 7, stamp));
  EXPECT_TRUE(std::all_of(blocks.begin(), blocks.end(), Intact));
  for (const Stamped& s : blocks)
    TCellArena::Free(s.block, s.bytes);
  EXPECT_EQ(arena.LiveBlocks(), 0u);

  for (const std::size_t first : {std::size_t{60'000}, std::size_t{100'000}}) {
    TCellArena wide;
    const Stamped big = Allocate(wide, first, 9);
    const Stamped next = Allocate(wide, first, 10);
    EXPECT_TRUE(Intact(big) && Intact(next)) << first;
    EXPECT_GE(wide.MappedBytes(), 2 * first) << first;
    TCellArena::Free(big.block, big.bytes);
    TCellArena::Free(next.block, next.bytes);
  }
}

class CellArenaGuard : public testing::TestWithParam<std::size_t> {
protected:
  void SetUp() override {
    if (!test::UnderAddressSanitizer())
      GTEST_SKIP() << "AddressSanitizer reports these in the sanitizer build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// Volatile, so the compiler keeps the stray access.
void Touch(unsigned char* at) { *static_cast<volatile unsigned char*>(at) = 1; }

TEST_P(CellArenaGuard, AWritePastABlockIsReported) {
  TCellArena arena;
  auto* block = static_cast<unsigned char*>(arena.Allocate(GetParam()));
  auto* neighbour = static_cast<unsigned char*>(arena.Allocate(GetParam()));
  Touch(block + GetParam() - 1);
  Touch(neighbour);
  EXPECT_DEATH(Touch(block + GetParam()), "AddressSanitizer: use-after-poison");
}

TEST_P(CellArenaGuard, AWriteToAFreedBlockIsReported) {
  TCellArena arena;
  auto* block = static_cast<unsigned char*>(arena.Allocate(GetParam()));
  void* keep = arena.Allocate(8);  // keeps the slab mapped
  TCellArena::Free(block, GetParam());
  EXPECT_DEATH(Touch(block + GetParam() / 2), "AddressSanitizer: (use-after-poison|SEGV)");
  TCellArena::Free(keep, 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellArenaGuard, testing::ValuesIn(kSizes));

} // namespace
} // namespace foliant
