#include "platform/props/TPropertyReader.h"

#include <algorithm>
#include <chrono>

#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TGeneralPropertyProvider.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TShortNameProvider.h"
#include "platform/props/TVideoPropertyProvider.h"

namespace foliant {

TPropertyReader::TPropertyReader(Providers providers, Notify notify, Config config)
    : m_providers(std::move(providers)),
      m_notify(std::move(notify)),
      m_mime(config.mime != nullptr ? *config.mime : TMimeDatabase::system()),
      m_files(new std::atomic<std::uint64_t>[m_providers.size()]),
      m_busyNs(new std::atomic<std::uint64_t>[m_providers.size()]) {
  for (std::size_t i = 0; i < m_providers.size(); ++i) {
    m_files[i] = 0;
    m_busyNs[i] = 0;
  }
  unsigned workers = config.workers;
  // One core stays free for the user-interface thread.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
  for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { work(); });
}

TPropertyReader::~TPropertyReader() {
  {
    std::lock_guard lock(m_lock);
    m_stopping = true;
    m_queue.clear();
  }
  m_wake.notify_all();
  for (std::thread& t : m_workers) t.join();
}

std::uint64_t TPropertyReader::restart(std::vector<TPropertyKey> keys) {
  std::lock_guard lock(m_lock);
  m_pending -= m_queue.size();
  m_queue.clear();
  m_results.clear();
  m_notified = false;
  m_keys = keys;
  m_workerKeys = std::move(keys);
  return ++m_ticket;
}

void TPropertyReader::submit(std::vector<Request> requests) {
  if (requests.empty()) return;
  {
    std::lock_guard lock(m_lock);
    if (m_workerKeys.empty()) return;
    const std::uint64_t ticket = m_ticket.load();
    for (Request& r : requests) m_queue.push_back({ticket, std::move(r)});
    m_pending += requests.size();
  }
  m_wake.notify_all();
}

bool TPropertyReader::trySubmit(std::vector<Request>& requests) {
  {
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (!m_workerKeys.empty()) {
      const std::uint64_t ticket = m_ticket.load();
      for (Request& r : requests) m_queue.push_back({ticket, std::move(r)});
      m_pending += requests.size();
    }
  }
  requests.clear();
  m_wake.notify_all();
  return true;
}

bool TPropertyReader::tryTakeResults(std::vector<Result>& out) {
  std::unique_lock lock(m_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  m_notified = false;
  out = std::exchange(m_results, {});
  return true;
}

std::vector<TPropertyReader::Result> TPropertyReader::takeResults() {
  std::lock_guard lock(m_lock);
  m_notified = false;
  return std::exchange(m_results, {});
}

bool TPropertyReader::idle() const { return m_pending.load() == 0; }

bool TPropertyReader::settled() const {
  std::lock_guard lock(m_lock);
  return m_pending.load() == 0 && m_results.empty();
}

std::vector<TPropertyReader::ProviderStats> TPropertyReader::stats() const {
  std::vector<ProviderStats> out;
  for (std::size_t i = 0; i < m_providers.size(); ++i) {
    out.push_back({std::string(m_providers[i]->name()), m_files[i].load(), m_busyNs[i].load()});
  }
  return out;
}

void TPropertyReader::work() {
  for (;;) {
    Job job;
    std::vector<TPropertyKey> keys;
    {
      std::unique_lock lock(m_lock);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      if (m_stopping) return;
      job = std::move(m_queue.front());
      m_queue.pop_front();
      keys = m_workerKeys;
    }
    Result result = readOne(job, std::move(keys));
    deliver(job.ticket, std::move(result));
  }
}

TPropertyReader::Result TPropertyReader::readOne(const Job& job, std::vector<TPropertyKey> keys) {
  Result result{job.request.entry, {}};
  TPropertyFile file;
  if (!file.stat(job.request.path)) {
    return result;  // gone or unreadable: empty cells
  }
  file.mimeType = m_mime.typeForEntry(file.mode, file.name);
  const TFileVersion version{file.device, file.inode, file.modifiedNs};
  std::vector<TPropertyKey> missing;
  if (auto cached = m_cache.find(version)) {
    for (const TPropertyKey& key : keys) {
      if (std::find(cached->attempted.begin(), cached->attempted.end(), key) == cached->attempted.end()) {
        missing.push_back(key);
      } else if (const TPropertyValue* v = cached->values.find(key)) {
        result.values.set(key, *v);
      }
    }
  } else {
    missing = keys;
  }
  if (!missing.empty()) {
    TPropertySet found;
    for (std::size_t p = 0; p < m_providers.size(); ++p) {
      const IPropertyProvider& provider = *m_providers[p];
      std::vector<TPropertyKey> own;
      for (const TPropertyKey& key : missing) {
        if (found.find(key) == nullptr && provider.provides(key)) own.push_back(key);
      }
      if (own.empty() || !provider.accepts(file)) continue;
      const auto start = std::chrono::steady_clock::now();
      provider.read(file, own, found);
      const auto took = std::chrono::steady_clock::now() - start;
      m_files[p].fetch_add(1, std::memory_order_relaxed);
      m_busyNs[p].fetch_add(static_cast<std::uint64_t>(std::chrono::nanoseconds(took).count()),
                            std::memory_order_relaxed);
    }
    m_cache.store(version, missing, found);
    for (const auto& [key, value] : found.values()) result.values.set(key, value);
  }
  return result;
}

void TPropertyReader::deliver(std::uint64_t ticket, Result result) {
  bool notify = false;
  {
    // The counts drop with the result in place, so idle() after takeResults() is exact.
    std::lock_guard lock(m_lock);
    --m_pending;
    if (ticket != m_ticket.load()) return;
    m_results.push_back(std::move(result));
    notify = !m_notified;
    m_notified = true;
  }
  if (notify && m_notify) m_notify();
}

TPropertyReader::Providers TPropertyReader::standardProviders(std::shared_ptr<const IOleSummaryReader> ole) {
  return {std::make_shared<TShortNameProvider>(), std::make_shared<TDocumentPropertyProvider>(std::move(ole)),
          std::make_shared<TPicturePropertyProvider>(), std::make_shared<TMusicPropertyProvider>(),
          std::make_shared<TVideoPropertyProvider>(),   std::make_shared<TGeneralPropertyProvider>()};
}

} // namespace foliant
