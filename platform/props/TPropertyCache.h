#pragma once
// Property values already read, per path and file version. A value depends on the file's
// name (its type, and so which reader reads it) and on its content: the path is the key, and
// an entry stands only for the version it was read from (device, inode, size, modification
// and change times, and the mount). The change time is in it because taggers that keep a
// file's dates put the modification time back, and because some file systems (FUSE, network
// shares) hand several files the same inode number. The mount is in it because FAT and exFAT
// keep no change time and make their inode numbers up: another card mounted at the same place
// may hold files alike in everything else. A path read again in a new version replaces its
// old entry. What no version shows (content rewritten with size and times kept on such a
// volume) goes with clear(), which the user's Refresh asks for. Thread-safe.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/props/TPropertySet.h"

namespace foliant {

struct TFileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t mountId = 0;
  friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

class TPropertyCache {
public:
  struct Entry {
    TPropertySet values;
    // Keys read already, found or not: the columns shown, the same list for most files,
    // kept once for all of them.
    std::shared_ptr<const std::vector<TPropertyKey>> attempted;
    [[nodiscard]] bool tried(const TPropertyKey& key) const;
  };

  explicit TPropertyCache(std::size_t maxFiles = 1'000'000) : m_maxPerShard(maxFiles / kShards + 1) {}

  // What was read from `path` in this version; nothing when it was read in another.
  [[nodiscard]] std::optional<Entry> find(const std::string& path, const TFileVersion& version) const;
  // Merges newly read keys into what is kept for the path in this version; nothing when the
  // cache was cleared since `generation` (what generation() said before the read began).
  void store(const std::string& path, const TFileVersion& version, std::uint64_t generation,
             const std::vector<TPropertyKey>& attempted, const TPropertySet& values);
  // Forgets everything, also what reads begun before give afterwards.
  void clear();
  [[nodiscard]] std::uint64_t generation() const { return m_generation.load(); }

private:
  struct Versioned {
    TFileVersion version;
    Entry entry;
  };
  static constexpr std::size_t kShards = 16;
  struct Shard {
    mutable std::mutex lock;
    std::unordered_map<std::string, Versioned> files;
  };
  Shard& shardOf(const std::string& path) const;
  // The list kept for `keys`: the last one kept when it holds the same keys (a shard's lock
  // held; m_keptLock is taken after it).
  std::shared_ptr<const std::vector<TPropertyKey>> kept(const std::vector<TPropertyKey>& keys);

  std::size_t m_maxPerShard;
  std::atomic<std::uint64_t> m_generation{0};
  mutable std::array<Shard, kShards> m_shards;
  std::mutex m_keptLock;
  std::shared_ptr<const std::vector<TPropertyKey>> m_lastKept;  // guarded by m_keptLock
};

} // namespace foliant
