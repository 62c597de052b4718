#include "platform/props/TPropertyCache.h"

#include <algorithm>

namespace foliant {

std::optional<TPropertyCache::Entry> TPropertyCache::find(const TFileVersion& file) const {
  Shard& shard = shardOf(file);
  std::lock_guard lock(shard.lock);
  const auto it = shard.files.find(file);
  if (it == shard.files.end()) return std::nullopt;
  return it->second;
}

void TPropertyCache::store(const TFileVersion& file, const std::vector<TPropertyKey>& attempted,
                           const TPropertySet& values) {
  Shard& shard = shardOf(file);
  std::lock_guard lock(shard.lock);
  // A full shard starts over rather than growing without bound.
  if (shard.files.size() >= m_maxPerShard && shard.files.find(file) == shard.files.end()) shard.files.clear();
  Entry& entry = shard.files[file];
  for (const TPropertyKey& key : attempted) {
    if (std::find(entry.attempted.begin(), entry.attempted.end(), key) == entry.attempted.end()) {
      entry.attempted.push_back(key);
    }
  }
  for (const auto& [key, value] : values.values()) entry.values.set(key, value);
}

void TPropertyCache::clear() {
  for (Shard& shard : m_shards) {
    std::lock_guard lock(shard.lock);
    shard.files.clear();
  }
}

} // namespace foliant
