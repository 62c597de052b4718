#pragma once
// Property values already read, per file version: (device, inode, modification time).
// A changed file gets a new modification time and so a fresh read. Thread-safe.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/props/TPropertySet.h"

namespace foliant {

struct TFileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

class TPropertyCache {
public:
  struct Entry {
    TPropertySet values;
    std::vector<TPropertyKey> attempted;  // keys read already, found or not
  };

  explicit TPropertyCache(std::size_t maxFiles = 1'000'000) : m_maxPerShard(maxFiles / kShards + 1) {}

  [[nodiscard]] std::optional<Entry> find(const TFileVersion& file) const;
  // Merges newly read keys into what is kept for the file.
  void store(const TFileVersion& file, const std::vector<TPropertyKey>& attempted, const TPropertySet& values);
  void clear();

private:
  struct Hash {
    std::size_t operator()(const TFileVersion& f) const noexcept {
      return (f.inode * 0x9E3779B97F4A7C15ull) ^ (f.device << 17) ^ static_cast<std::uint64_t>(f.modifiedNs);
    }
  };
  static constexpr std::size_t kShards = 16;
  struct Shard {
    mutable std::mutex lock;
    std::unordered_map<TFileVersion, Entry, Hash> files;
  };
  Shard& shardOf(const TFileVersion& f) const { return m_shards[Hash{}(f) % kShards]; }

  std::size_t m_maxPerShard;
  mutable std::array<Shard, kShards> m_shards;
};

} // namespace foliant
