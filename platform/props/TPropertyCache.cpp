#include "platform/props/TPropertyCache.h"

#include <algorithm>
#include <functional>

namespace foliant {

TPropertyCache::Shard& TPropertyCache::shardOf(const std::string& path) const {
  // The map hashes the low bits; the shard takes the high ones, so both spread.
  return m_shards[(std::hash<std::string>{}(path) >> 32) % kShards];
}

std::optional<TPropertyCache::Entry> TPropertyCache::find(const std::string& path, const TFileVersion& version) const {
  Shard& shard = shardOf(path);
  std::lock_guard lock(shard.lock);
  const auto it = shard.files.find(path);
  if (it == shard.files.end() || !(it->second.version == version)) return std::nullopt;
  return it->second.entry;
}

void TPropertyCache::store(const std::string& path, const TFileVersion& version,
                           const std::vector<TPropertyKey>& attempted, const TPropertySet& values) {
  Shard& shard = shardOf(path);
  std::lock_guard lock(shard.lock);
  auto it = shard.files.find(path);
  if (it == shard.files.end()) {
    // A full shard starts over rather than growing without bound.
    if (shard.files.size() >= m_maxPerShard) shard.files.clear();
    it = shard.files.emplace(path, Versioned{version, {}}).first;
  } else if (!(it->second.version == version)) {
    it->second = Versioned{version, {}};  // what the old version gave no longer holds
  }
  Entry& entry = it->second.entry;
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
