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

bool TPropertyCache::Entry::tried(const TPropertyKey& key) const {
  return attempted && std::find(attempted->begin(), attempted->end(), key) != attempted->end();
}

std::shared_ptr<const std::vector<TPropertyKey>> TPropertyCache::kept(const std::vector<TPropertyKey>& keys) {
  std::lock_guard lock(m_keptLock);
  if (!m_lastKept || *m_lastKept != keys) m_lastKept = std::make_shared<const std::vector<TPropertyKey>>(keys);
  return m_lastKept;
}

void TPropertyCache::store(const std::string& path, const TFileVersion& version, std::uint64_t generation,
                           const std::vector<TPropertyKey>& attempted, const TPropertySet& values) {
  Shard& shard = shardOf(path);
  std::lock_guard lock(shard.lock);
  // clear() counts up before it empties the shards, so a read from before it never lands after.
  if (generation != m_generation.load()) return;
  auto it = shard.files.find(path);
  if (it == shard.files.end()) {
    // A full shard starts over rather than growing without bound.
    if (shard.files.size() >= m_maxPerShard) shard.files.clear();
    it = shard.files.emplace(path, Versioned{version, {}}).first;
  } else if (!(it->second.version == version)) {
    it->second = Versioned{version, {}};  // what the old version gave no longer holds
  }
  Entry& entry = it->second.entry;
  if (!entry.attempted) {
    entry.attempted = kept(attempted);  // a file's first read, by far the most common store
  } else {
    std::vector<TPropertyKey> keys = *entry.attempted;
    for (const TPropertyKey& key : attempted) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    entry.attempted = kept(keys);
  }
  if (entry.values.empty()) {
    entry.values = values;
  } else {
    for (const auto& [key, value] : values.values()) entry.values.set(key, value);
  }
}

void TPropertyCache::clear() {
  ++m_generation;
  for (Shard& shard : m_shards) {
    std::lock_guard lock(shard.lock);
    shard.files.clear();
  }
}

} // namespace foliant
