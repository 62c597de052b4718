// foliantpro-props-helper: reads property values through the outside libraries for the
// program (TPropertyHelpers), one request at a time, from the socket on its standard input.
// The program sends several files' requests at once; each file's reply goes out as soon as
// it is read, but replies of quick files travel together (TReplyOutbox): the program wakes
// once for many of them, not once a file. It ends when the program closes the socket, and on
// its own soon after a request's deadline, so that a read stuck in the kernel outlives
// neither. The readers of each kind of file are loaded with their libraries when the first
// file of that kind comes.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/propshelper/HelperKindModule.h"
#include "platform/props/IPropertyProvider.h"
#include "platform/props/PropertyHelperWire.h"

namespace {

using namespace foliant;

constexpr int kSocket = 0;
// Seconds past a request's deadline after which the helper ends itself.
constexpr unsigned kOverdueSeconds = 2;

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(kSocket, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Requests read but not yet answered.
std::string g_requests;

// Whether a whole request waits already: the program sent several at once.
bool requestWaits() {
  std::size_t used = 0;
  bool bad = false;
  return helperwire::frameAt(g_requests, used, bad).has_value();
}

// The next request, read as it comes (a whole request in one read, mostly); nothing once the
// program has closed the socket or sent what is no request.
std::optional<helperwire::Request> nextRequest() {
  std::string& buffer = g_requests;
  char chunk[16384];
  for (;;) {
    std::size_t used = 0;
    bool bad = false;
    if (const auto frame = helperwire::frameAt(buffer, used, bad)) {
      std::optional<helperwire::Request> request = helperwire::decodeRequest(*frame);
      buffer.erase(0, used);
      return request;
    }
    if (bad) return std::nullopt;
    const ssize_t n = ::read(kSocket, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

// Replies waiting to be sent. They go when no request waits (the program waits for them), or
// once the oldest has waited kHoldBack: a file whose read takes long (or never ends) holds
// its batch-mates' replies back no longer than that, so the program knows which file the
// helper is on and gives up that one alone when its time is up.
class TReplyOutbox {
public:
  static constexpr auto kHoldBack = std::chrono::milliseconds(5);

  TReplyOutbox() : m_sender([this] { sendLate(); }) {}
  // Not joined: the helper ends with _exit.
  ~TReplyOutbox() { m_sender.detach(); }
  TReplyOutbox(const TReplyOutbox&) = delete;
  TReplyOutbox& operator=(const TReplyOutbox&) = delete;

  // False once the program is gone.
  bool add(std::string_view frame, bool sendNow) {
    std::unique_lock lock(m_lock);
    const bool first = m_waiting.empty();
    if (first) m_oldest = std::chrono::steady_clock::now();
    m_waiting.append(frame);
    if (sendNow || std::chrono::steady_clock::now() - m_oldest >= kHoldBack) return sendLocked();
    if (first) m_wake.notify_one();
    return !m_failed;
  }

private:
  bool sendLocked() {
    if (!m_failed && !writeAll(m_waiting)) m_failed = true;
    m_waiting.clear();
    return !m_failed;
  }
  // Sends what a long read holds back.
  [[noreturn]] void sendLate() {
    std::unique_lock lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [this] { return !m_waiting.empty(); });
      const auto due = m_oldest + kHoldBack;
      if (std::chrono::steady_clock::now() >= due) sendLocked();
      else m_wake.wait_until(lock, due);
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::string m_waiting;
  std::chrono::steady_clock::time_point m_oldest;
  bool m_failed = false;
  std::thread m_sender;
};

// The provider of each kind, loaded on first use and kept (with its module) for the helper's
// life; none where its module cannot be loaded, said once on standard error.
class TKindProviders {
public:
  const IPropertyProvider* at(std::size_t index) {
    if (!m_tried[index]) {
      m_tried[index] = true;
      m_providers[index].reset(load(helperkind::kModules[index]));
    }
    return m_providers[index].get();
  }

private:
  static IPropertyProvider* load(const char* name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      if (const auto entry = reinterpret_cast<helperkind::Entry>(::dlsym(module, helperkind::kEntryName))) return entry();
    }
    std::fprintf(stderr, "foliantpro-props-helper: %s cannot be loaded: %s\n", path.c_str(),
                 module == nullptr ? ::dlerror() : "no entry function");
    return nullptr;
  }

  bool m_tried[helperkind::kCount] = {};
  std::unique_ptr<const IPropertyProvider> m_providers[helperkind::kCount];
};

helperwire::Reply answer(const IPropertyProvider* provider, const helperwire::Request& request) {
  helperwire::Reply reply;
  // The program's stat of the file stands, as it does for a read in the program.
  const auto wait = std::chrono::nanoseconds(request.waitNs);
  const auto now = TReadBudget::Clock::now();
  TReadBudget budget(request.budgetBytes, std::chrono::nanoseconds(request.workNs), now + wait, nullptr);
  // On a slow share whose calls each answer, the file's time is one per call (the program
  // waits as long, seeing the calls change).
  budget.allowSlowCalls(wait, now + TReadBudget::kSlowCallsFactor * wait);
  if (provider != nullptr && provider->accepts(request.file)) provider->read(request.file, request.keys, reply.values, budget);
  reply.cutShort = budget.cutShort();
  return reply;
}

} // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  TKindProviders providers;
  if (!writeAll(std::string_view(&helperwire::kReady, 1))) ::_exit(0);
  TReplyOutbox outbox;
  while (const std::optional<helperwire::Request> request = nextRequest()) {
    if (request->provider >= helperkind::kCount) ::_exit(2);
    // SIGALRM ends the process, even inside a read that blocks in the kernel.
    const auto wait =
        std::chrono::ceil<std::chrono::seconds>(TReadBudget::kSlowCallsFactor * std::chrono::nanoseconds(request->waitNs));
    ::alarm(static_cast<unsigned>(std::clamp<std::int64_t>(wait.count(), 0, 86400)) + kOverdueSeconds);
    const helperwire::Reply reply = answer(providers.at(request->provider), *request);
    ::alarm(0);
    if (!outbox.add(helperwire::framed(helperwire::encode(reply)), !requestWaits())) break;
  }
  // The program has gone or closed the socket. The libraries' state is left to the system:
  // it ends at once, and a leak checker has nothing to say on the program's stderr.
  ::_exit(0);
}
