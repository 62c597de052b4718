#include "platform/props/TPropertyHelpers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <sstream>

#include "platform/os/OutsideFile.h"
#include "platform/props/PropertyHelperWire.h"
#include "platform/base/ThreadStart.h"
#include "platform/props/TPropertyLibraries.h"

extern char** environ;

namespace foliant {
namespace {

// How often a waiting reader looks at its stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(50);
// A helper starting up loads its libraries: on a busy machine that takes a second or more. The
// first file waits for it at most this share (in thirds) of its time and is then read in the
// program, the helper kept starting for later files; one that is not ready at kStartWait
// is given up.
constexpr int kStartShareThirds = 2;
constexpr auto kStartWait = std::chrono::seconds(10);
// After a start refused for want of resources, the next try waits this long, twice as long
// after each further refusal, at most kLongestRetryPause.
constexpr auto kFirstRetryPause = std::chrono::seconds(1);
constexpr auto kLongestRetryPause = std::chrono::seconds(60);
// A killed helper normally goes at once: it is waited for this long, to be reaped then.
constexpr auto kReapWait = std::chrono::milliseconds(100);
// The helper answers this much before the caller gives up, so that a read cut short by time
// still brings what it found.
constexpr auto kAnswerMargin = std::chrono::milliseconds(250);

bool sendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The helper's next reply, or nothing when it died, sent garbage, the deadline passed or the
// reader stopped. `buffer` keeps what came after it (the replies of a batch come together).
// A helper's file read that may go on past its deadline while each of its calls answers
// within `perCall` (a slow share), at most to `latest`; `goesOn` is told each later deadline.
struct SlowCalls {
  pid_t helper;
  TReadBudget::Clock::duration perCall;
  TReadBudget::Clock::time_point latest;
  std::function<void(TReadBudget::Clock::time_point)> goesOn;
};

// The call the process `pid` is in now, with its arguments (/proc/PID/syscall): it changes as
// one call ends and another begins.
std::string callOf(pid_t pid) {
  try {
    return readOutsideFile("/proc/" + std::to_string(pid) + "/syscall", 4096);
  } catch (const OutsideFileError&) {
    return {};
  }
}

// Whether `call` (as callOf gives it) is a call on a file: an open, or a read of a descriptor
// other than the helper's socket (its standard input).
bool isFileCall(const std::string& call) {
  std::istringstream fields(call);
  long number = -1;
  std::string descriptor;
  if (!(fields >> number >> descriptor)) return false;
  if (number == SYS_openat) return true;
  return (number == SYS_pread64 || number == SYS_read) && descriptor != "0x0";
}

std::optional<helperwire::Reply> awaitReply(int socket, std::string& buffer, TReadBudget& budget,
                                            const SlowCalls* slow = nullptr) {
  char chunk[16384];
  auto deadline = budget.waitDeadline();
  // Until a call of the file system is seen to end, the file has its own deadline (a read
  // that hangs from the start costs no more); after, each call its time from when it was seen.
  std::string call;
  auto callBegan = TReadBudget::Clock::now(), looked = callBegan - kStopCheck;
  for (;;) {
    std::size_t used = 0;
    bool bad = false;
    if (const auto frame = helperwire::frameAt(buffer, used, bad)) {
      std::optional<helperwire::Reply> reply = helperwire::decodeReply(*frame);
      buffer.erase(0, used);
      return reply;
    }
    if (bad || budget.stopRequested()) return std::nullopt;
    const auto now = TReadBudget::Clock::now();
    if (slow != nullptr && now - looked >= kStopCheck) {
      looked = now;
      std::string current = callOf(slow->helper);
      if (current != call && isFileCall(call)) callBegan = now;
      call = std::move(current);
    }
    if (now >= deadline) {
      // The helper's calls still answer, each in its time: the file goes on.
      if (slow == nullptr || now >= slow->latest || now >= callBegan + slow->perCall) return std::nullopt;
      deadline = std::min(slow->latest, callBegan + slow->perCall);
      if (slow->goesOn) slow->goesOn(deadline);
    }
    const auto wait = std::min<TReadBudget::Clock::duration>(deadline - now, kStopCheck);
    pollfd p{socket, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;  // the helper died
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

// Waits at most `wait` for process `pid` (a child) to end; true once it has (not reaped).
bool awaitEnd(pid_t pid, std::chrono::milliseconds wait) {
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&p, 1, static_cast<int>(wait.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(pidfd);
    return ready > 0;
  }
#endif
  const auto until = std::chrono::steady_clock::now() + wait;
  siginfo_t info{};
  for (;;) {
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    if (info.si_pid == pid) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    ::usleep(5000);
  }
}

// The helper's time for a file whose read is due by `budget`'s deadline.
std::chrono::nanoseconds answerTime(const TReadBudget& budget) {
  const auto left = budget.waitDeadline() - TReadBudget::Clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::max<TReadBudget::Clock::duration>(left - kAnswerMargin, left / 2));
}

std::string framedRequest(std::uint32_t provider, const TPropertyFile& file, const std::vector<TPropertyKey>& keys,
                          const TReadBudget& budget, std::chrono::nanoseconds answerWithin) {
  const helperwire::Request request{provider,
                                    file,
                                    keys,
                                    budget.bytesLeft(),
                                    std::chrono::duration_cast<std::chrono::nanoseconds>(budget.workLeft()).count(),
                                    answerWithin.count()};
  return helperwire::framed(helperwire::encode(request));
}

// A spawn error that passes: the system was short of processes or memory.
bool passes(int error) { return error == EAGAIN || error == ENOMEM; }

} // namespace

TPropertyHelpers::TPropertyHelpers(std::string program, TDeviceHealth& health, TPropertyNotices& notices,
                                   Spawn spawn, std::chrono::milliseconds idleGrace)
    : m_program(std::move(program)), m_spawn(spawn), m_health(health), m_notices(notices), m_idleGrace(idleGrace) {}

unsigned TPropertyHelpers::busyPerKind(std::uint32_t provider) {
  switch (provider) {
    case TPropertyLibraries::kMusic: return 6;
    default: return 4;
  }
}

TPropertyHelpers::Start TPropertyHelpers::awaitStart(Helper& helper, TReadBudget::Clock::time_point until,
                                                     const TReadBudget& budget) {
  const auto startDeadline = helper.started + kStartWait;
  for (;;) {
    const auto now = TReadBudget::Clock::now();
    if (now >= startDeadline) return Start::Failed;
    const auto limit = std::min(startDeadline, until);
    pollfd p{helper.socket, POLLIN, 0};
    const auto wait = now >= limit ? TReadBudget::Clock::duration::zero()
                                   : std::min<TReadBudget::Clock::duration>(limit - now, kStopCheck);
    const int ready = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    if (ready < 0 && errno != EINTR) return Start::Failed;
    if (ready > 0) {
      char byte = 0;
      if (::recv(helper.socket, &byte, 1, 0) != 1 || byte != helperwire::kReady) return Start::Failed;
      helper.ready = true;
      return Start::Ready;
    }
    if (budget.stopRequested() || TReadBudget::Clock::now() >= limit) {
      return TReadBudget::Clock::now() >= startDeadline ? Start::Failed : Start::NotYet;
    }
  }
}

TPropertyHelpers::~TPropertyHelpers() {
  {
    std::lock_guard lock(m_lock);
    m_closing = true;
  }
  m_idleWake.notify_all();
  if (m_idleWatch.joinable()) m_idleWatch.join();  // it waits at most for a helper's end
  std::lock_guard lock(m_lock);
  for (const Helper& h : m_idle) {
    ::kill(h.pid, SIGKILL);
    ::close(h.socket);
    m_ended.push_back({h.pid, 0});
  }
  m_idle.clear();
  // Idle helpers die at once; one stuck in the kernel is reaped by the system at our exit.
  for (const Ended& e : m_ended) ::waitpid(e.pid, nullptr, WNOHANG);
}

std::string TPropertyHelpers::locate() {
  return TPropertyLibraries::findBesideProgram(kProgramName, "FOLIANT_PROPERTY_HELPER");
}

unsigned TPropertyHelpers::alive() const {
  std::lock_guard lock(m_lock);
  return m_alive;
}

bool TPropertyHelpers::holdsCold(unsigned kinds, TReadBudget::Clock::time_point now) const {
  for (unsigned rest = kinds; rest != 0; rest &= rest - 1) {
    const auto k = static_cast<std::uint32_t>(std::countr_zero(rest));
    if (m_inFlight[k] == 0 && m_requests - m_lastAsked[k].request > kWarmRequests &&
        now - m_lastAsked[k].at >= kWarmTime) {
      return true;
    }
  }
  return false;
}

void TPropertyHelpers::asked(std::uint32_t provider, bool begins) {
  if (provider >= kKinds) return;
  std::lock_guard lock(m_lock);
  countReads(provider, begins, 1);
}

void TPropertyHelpers::countReads(std::uint32_t provider, bool begin, unsigned count) {
  if (begin) {
    m_requests += count;
    m_lastAsked[provider] = {m_requests, TReadBudget::Clock::now()};
    m_inFlight[provider] += count;
    m_resting = false;
  } else {
    m_inFlight[provider] -= count;
    readsEnded();
  }
}

bool TPropertyHelpers::busy() const {
  return std::any_of(std::begin(m_inFlight), std::end(m_inFlight), [](unsigned n) { return n != 0; }) ||
         std::any_of(std::begin(m_batchesReading), std::end(m_batchesReading), [](unsigned n) { return n != 0; });
}

bool TPropertyHelpers::holdsMoreThanBare() const {
  return m_idle.size() > 1 || std::any_of(m_idle.begin(), m_idle.end(), [](const Helper& h) { return h.kinds != 0; });
}

void TPropertyHelpers::readsEnded() {
  m_lastReadEnded = TReadBudget::Clock::now();
  if (!busy()) m_idleWake.notify_one();
}

void TPropertyHelpers::rest() {
  m_resting = true;
  // The lock only orders the flag before the watch's wait, and is never waited for (the
  // window's thread rests): missed, the cut-down comes after the idle grace as before.
  { const std::unique_lock ordered(m_lock, std::try_to_lock); }
  m_idleWake.notify_one();
}

void TPropertyHelpers::watchIdle() {
  std::unique_lock lock(m_lock);
  while (!m_closing) {
    // A killed helper stuck in a share is reaped as soon as it is gone, not at the next read:
    // its device's count of waiting calls drops then, and a new listing may try the device.
    if (!m_ended.empty()) {
      lock.unlock();
      reapEnded();
      lock.lock();
    }
    const auto reapBy = m_ended.empty() ? TReadBudget::Clock::time_point::max() : TReadBudget::Clock::now() + kReapWait;
    if (busy() || !holdsMoreThanBare()) {
      if (reapBy == TReadBudget::Clock::time_point::max()) m_idleWake.wait(lock);
      else m_idleWake.wait_until(lock, reapBy);
      continue;
    }
    const auto due = m_resting ? m_lastReadEnded : m_lastReadEnded + m_idleGrace;
    if (TReadBudget::Clock::now() < due) {
      m_idleWake.wait_until(lock, std::min(due, reapBy));
      continue;
    }
    lock.unlock();
    cutDownToBare();
    lock.lock();
  }
}

void TPropertyHelpers::cutDownToBare() {
  std::vector<Helper> ending;
  bool keptBare = false;
  {
    std::lock_guard lock(m_lock);
    if (busy()) return;  // a read began meanwhile: its helpers are needed
    // The most recently used bare, ready helper stays.
    std::vector<Helper> kept;
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
      if (kept.empty() && it->kinds == 0 && it->ready) kept.push_back(*it);
      else ending.push_back(*it);
    }
    keptBare = !kept.empty();
    m_idle = std::move(kept);
  }
  for (const Helper& h : ending) end(h);
  if (!keptBare && !m_closing) {
    Helper bare;
    if (start(bare)) {
      const TReadBudget closing(TReadBudget::kDefaultBytes, TReadBudget::kDefaultTime, &m_closing);
      const Start started = awaitStart(bare, bare.started + kStartWait, closing);
      if (started == Start::Ready) {
        giveBack(bare);
      } else {
        end(bare);
        if (started == Start::Failed) startFailed("ended at its start");
      }
    }
  }
  ++m_cutDown;
}

bool TPropertyHelpers::take(std::uint32_t provider, Helper& helper) {
  std::vector<Helper> retired;
  bool found = false;
  {
    std::lock_guard lock(m_lock);
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_idle, [&](const Helper& h) {
      const bool gone = (!h.ready && now >= h.started + kStartWait) || holdsCold(h.kinds, now);
      if (gone) retired.push_back(h);
      return gone;
    });
    // The most recently used first: the others stay idle and cool down.
    const auto pick = [&](auto&& fits) {
      const auto it = std::find_if(m_idle.rbegin(), m_idle.rend(), fits);
      if (it == m_idle.rend()) return false;
      helper = *it;
      m_idle.erase(std::next(it).base());
      return true;
    };
    const unsigned bit = kindBit(provider);
    found = pick([&](const Helper& h) { return bit != 0 && (h.kinds & bit) != 0; }) ||
            pick([](const Helper& h) { return h.kinds == 0; }) || pick([](const Helper&) { return true; });
  }
  for (const Helper& h : retired) {
    end(h);
    if (!h.ready) startFailed("did not say it was ready");
  }
  return found;
}

void TPropertyHelpers::giveBack(const Helper& helper) {
  std::lock_guard lock(m_lock);
  m_idle.push_back(helper);
}

void TPropertyHelpers::end(const Helper& helper, std::uint64_t waitsOn) {
  ::kill(helper.pid, SIGKILL);
  ::close(helper.socket);
  // One killed in a call of a share that ignores kills stays until the call returns: it is
  // counted, and reaped at a later read.
  if (awaitEnd(helper.pid, kReapWait) && ::waitpid(helper.pid, nullptr, WNOHANG) == helper.pid) {
    if (waitsOn != 0) m_health.returnedLate(waitsOn);
    std::lock_guard lock(m_lock);
    --m_alive;
    return;
  }
  std::lock_guard lock(m_lock);
  m_ended.push_back({helper.pid, waitsOn});
}

void TPropertyHelpers::reapEnded() {
  std::vector<std::uint64_t> returned;
  {
    std::lock_guard lock(m_lock);
    if (m_ended.empty()) return;
    std::erase_if(m_ended, [&](const Ended& e) {
      const pid_t done = ::waitpid(e.pid, nullptr, WNOHANG);
      if (done != e.pid && !(done < 0 && errno == ECHILD)) return false;
      --m_alive;
      if (e.waitsOn != 0) returned.push_back(e.waitsOn);
      return true;
    });
  }
  for (const std::uint64_t device : returned) m_health.returnedLate(device);
}

void TPropertyHelpers::startFailed(const char* how) {
  std::lock_guard lock(m_lock);
  if (++m_failedStarts < kFailedStartsAllowed || m_unavailable.exchange(true)) return;
  m_notices.say("helper-unavailable " + m_program, "The property helper " + m_program + " " + how + " " +
                                          std::to_string(m_failedStarts) +
                                          " times in a row; properties are read in the program itself from now on.");
}

bool TPropertyHelpers::mayStart() {
  if (m_program.empty()) {
    if (!m_unavailable.exchange(true)) {
      m_notices.say("helper-missing " + m_program, std::string("The property helper ") + kProgramName +
                                          " is missing; properties are read in the program itself.");
    }
    return false;
  }
  if (m_unavailable) return false;
  std::lock_guard lock(m_lock);
  // Past the bound (helpers stuck in shares that ignore kills) no other is started. The one
  // to start is counted now, so that readers starting at once never pass the bound.
  if (m_alive >= kMaxAlive || TReadBudget::Clock::now() < m_retryAt) return false;
  ++m_alive;
  return true;
}

void TPropertyHelpers::notStarted() {
  std::lock_guard lock(m_lock);
  --m_alive;
}

bool TPropertyHelpers::start(Helper& helper) {
  if (!mayStart()) return false;
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    notStarted();
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // The helper reads requests from and answers on its standard input, the socket.
  ::posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
  sigset_t none, all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>(m_program.c_str()), nullptr};
  pid_t pid = -1;
  const int error = m_spawn(&pid, m_program.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(sockets[1]);
  if (error != 0) {
    ::close(sockets[0]);
    notStarted();
    const std::string reason = std::strerror(error);
    if (passes(error)) {
      std::lock_guard lock(m_lock);
      m_retryPause = m_retryPause == TReadBudget::Clock::duration::zero()
                         ? TReadBudget::Clock::duration(kFirstRetryPause)
                         : std::min<TReadBudget::Clock::duration>(2 * m_retryPause, kLongestRetryPause);
      m_retryAt = TReadBudget::Clock::now() + m_retryPause;
      m_notices.say("helper-start-deferred " + m_program, "The property helper " + m_program + " could not be started for now (" +
                                                 reason + "); properties are read in the program itself until "
                                                 "it can be, tried again shortly.");
    } else if (!m_unavailable.exchange(true)) {
      m_notices.say("helper-cannot-start " + m_program, "The property helper " + m_program + " cannot be started (" + reason +
                                               "); properties are read in the program itself.");
    }
    return false;
  }
  ++m_started;
  bool watchIdleNow = false;
  {
    std::lock_guard lock(m_lock);
    m_retryPause = {};
    m_lastReadEnded = TReadBudget::Clock::now();
    watchIdleNow = !std::exchange(m_idleWatched, true);
  }
  // Without that thread helpers stay until the program ends, as they did before it.
  if (watchIdleNow) {
    if (auto thread = tryStartThread([this] { watchIdle(); })) m_idleWatch = std::move(*thread);
  }
  helper = {pid, sockets[0], false, false, std::chrono::steady_clock::now()};
  return true;
}

TPropertyHelpers::Outcome TPropertyHelpers::read(std::uint32_t provider, const TPropertyFile& file,
                                                 const std::vector<TPropertyKey>& keys, TPropertySet& out,
                                                 TReadBudget& budget) {
  reapEnded();
  // A file whose time is up before its turn (an earlier provider spent it) costs nothing more.
  if (budget.exhausted()) {
    budget.markCutShort();
    return Outcome::Lost;
  }
  // A device that does not answer costs each of its files nothing, but for the one that
  // tries whether it answers again.
  TReadBudget::Clock::time_point probeUntil{};
  const TDeviceHealth::Admission admission = m_health.admit(file.device, budget.waitDeadline(), &probeUntil);
  if (admission == TDeviceHealth::Admission::GiveUp) {
    budget.markCutShort();
    return Outcome::Lost;
  }
  if (admission == TDeviceHealth::Admission::Probe) budget.capWaitDeadline(probeUntil);
  const auto askedAt = TReadBudget::Clock::now();
  const std::chrono::nanoseconds askedWork = budget.workClockNow();
  const Outcome outcome = readAdmitted(provider, file, keys, out, budget, admission == TDeviceHealth::Admission::Probe);
  // Left to this process, the file has the time it had when asked: the wait for a helper
  // that never came is not its read.
  if (outcome == Outcome::Unavailable) budget.excuseWaitSince(askedAt, askedWork);
  return outcome;
}

TPropertyHelpers::Outcome TPropertyHelpers::readAdmitted(std::uint32_t provider, const TPropertyFile& file,
                                                         const std::vector<TPropertyKey>& keys, TPropertySet& out,
                                                         TReadBudget& budget, bool probe) {
  asked(provider, true);
  const Outcome outcome = readWithHelper(provider, file, keys, out, budget, probe);
  asked(provider, false);
  return outcome;
}

std::vector<std::size_t> TPropertyHelpers::readBatch(std::uint32_t provider, std::span<TBatchFile> files,
                                                     IBatchProgress& progress) {
  reapEnded();
  std::vector<std::size_t> left(files.size());
  std::iota(left.begin(), left.end(), std::size_t{0});
  if (m_unavailable) return left;  // all are read in this process
  std::vector<std::size_t> unavailable;
  while (!left.empty()) {
    std::vector<std::size_t> batch, later;
    std::int64_t bytes = 0;
    for (const std::size_t i : left) {
      TBatchFile& f = files[i];
      if (batch.size() >= kBatchFiles || (!batch.empty() && bytes + f.file->size > kBatchBytes)) {
        later.push_back(i);
        continue;
      }
      // As read() does for one file: a device that does not answer costs nothing, and the one
      // file that tries such a device goes alone. (A file's time counts from its turn.)
      TReadBudget::Clock::time_point probeUntil{};
      const TDeviceHealth::Admission admission = f.budget->stopRequested()
                                                     ? TDeviceHealth::Admission::GiveUp
                                                     : m_health.admit(f.file->device, f.budget->waitDeadline(), &probeUntil);
      if (admission == TDeviceHealth::Admission::GiveUp) {
        f.budget->markCutShort();
        progress.done(i);
      } else if (admission == TDeviceHealth::Admission::Probe) {
        progress.begins(i);
        f.budget->capWaitDeadline(probeUntil);
        const Outcome outcome = readAdmitted(provider, *f.file, f.wanted, *f.out, *f.budget, true);
        if (outcome == Outcome::Unavailable) unavailable.push_back(i);
        else progress.done(i);
      } else {
        batch.push_back(i);
        bytes += std::max<std::int64_t>(f.file->size, 0);
      }
    }
    if (!batch.empty()) {
      std::vector<std::size_t> again = readWithOneHelper(provider, files, batch, progress, unavailable);
      later.insert(later.begin(), again.begin(), again.end());
    }
    left = std::move(later);
  }
  return unavailable;
}

std::vector<std::size_t> TPropertyHelpers::readWithOneHelper(std::uint32_t provider, std::span<TBatchFile> files,
                                                             const std::vector<std::size_t>& batch,
                                                             IBatchProgress& progress,
                                                             std::vector<std::size_t>& unavailable) {
  TBatchFile& first = files[batch.front()];
  progress.begins(batch.front());
  {
    std::unique_lock lock(m_lock);
    const auto now = TReadBudget::Clock::now();
    const auto until = now + std::max<TReadBudget::Clock::duration>(first.budget->waitDeadline() - now, {}) / 3;
    const auto mustWait = [&] { return provider < kKinds && m_batchesReading[provider] >= busyPerKind(provider); };
    while (mustWait() && !first.budget->stopRequested()) {
      const auto at = TReadBudget::Clock::now();
      if (at >= until) break;
      m_batchEnded.wait_until(lock, std::min(until, at + kStopCheck));
    }
    if (provider < kKinds) {
      ++m_batchesReading[provider];
      countReads(provider, true, static_cast<unsigned>(batch.size()));
    }
  }
  struct BatchEnd {
    TPropertyHelpers& helpers;
    std::uint32_t provider;
    unsigned count;
    ~BatchEnd() {
      if (provider >= kKinds) return;
      {
        std::lock_guard lock(helpers.m_lock);
        --helpers.m_batchesReading[provider];
        helpers.countReads(provider, false, count);
      }
      helpers.m_batchEnded.notify_one();
    }
  } batchEnd{*this, provider, static_cast<unsigned>(batch.size())};
  Helper helper;
  bool fresh = false, lost = false;
  if (!helperFor(provider, helper, fresh, *first.budget, lost)) {
    for (const std::size_t i : batch) {
      if (!lost) {
        unavailable.push_back(i);
        continue;
      }
      files[i].budget->markCutShort();  // the reader stops
      progress.done(i);
    }
    return {};
  }
  // Every file gets the time the first has: each one's counts from when the helper comes to it.
  const std::chrono::nanoseconds answerWithin = answerTime(*first.budget);
  std::string requests;
  for (const std::size_t i : batch) {
    requests += framedRequest(provider, *files[i].file, files[i].wanted, *files[i].budget, answerWithin);
  }
  auto turnBegan = TReadBudget::Clock::now();
  const bool sent = sendAll(helper.socket, requests);
  if (!sent && !fresh) {
    end(helper);
    return batch;  // the helper had gone: the batch goes again, to a fresh one
  }
  std::string buffer;
  for (std::size_t n = 0; n < batch.size(); ++n) {
    TBatchFile& f = files[batch[n]];
    if (n > 0) {
      progress.begins(batch[n]);
      turnBegan = TReadBudget::Clock::now();
    }
    const SlowCalls slow{helper.pid, answerWithin + kAnswerMargin,
                         turnBegan + TReadBudget::kSlowCallsFactor * answerWithin + kAnswerMargin,
                         [&progress, index = batch[n]](TReadBudget::Clock::time_point until) { progress.goesOn(index, until); }};
    std::optional<helperwire::Reply> reply;
    if (sent) reply = awaitReply(helper.socket, buffer, *f.budget, &slow);
    if (!reply) {
      // The file the helper was on is lost, as when read alone; the others go again.
      const bool stopped = f.budget->stopRequested();
      const bool stuck = sent && !stopped && TReadBudget::Clock::now() >= f.budget->waitDeadline() &&
                         TDeviceHealth::waitsInFileCall("/proc/" + std::to_string(helper.pid));
      if (stuck) m_health.passedDeadline(f.file->device, turnBegan);
      end(helper, stuck ? f.file->device : 0);
      std::vector<std::size_t> rest(batch.begin() + static_cast<std::ptrdiff_t>(n), batch.end());
      for (const std::size_t i : rest) {
        if (i != batch[n] && !stopped) continue;
        files[i].budget->markCutShort();
        progress.done(i);
      }
      if (stopped) return {};
      rest.erase(rest.begin());
      return rest;
    }
    m_health.answered(f.file->device);
    if (reply->cutShort) f.budget->markCutShort();
    f.out->merge(std::move(reply->values));
    progress.done(batch[n]);
  }
  helper.kinds |= kindBit(provider);
  giveBack(helper);
  return {};
}

bool TPropertyHelpers::helperFor(std::uint32_t provider, Helper& helper, bool& fresh, TReadBudget& budget,
                                 bool& lost) {
  // A helper kept from an earlier file may have gone meanwhile: a fresh one is tried then.
  fresh = !take(provider, helper);
  if (fresh && !start(helper)) return false;
  // Its start is the file's cost: the user waits for it as for the read, up to a share of
  // the file's time; the file is read here when that passes.
  if (!helper.ready) {
    const auto now = TReadBudget::Clock::now();
    const auto until = helper.waitedFor || now >= budget.waitDeadline()
                           ? now
                           : now + (budget.waitDeadline() - now) * kStartShareThirds / 3;
    const bool firstWait = !std::exchange(helper.waitedFor, true);
    const Start started = awaitStart(helper, until, budget);
    if (started == Start::Failed) {
      end(helper);
      startFailed("ended at its start");
      return false;
    }
    if (started == Start::NotYet) {
      giveBack(helper);  // still starting: ready for a later file
      if (budget.stopRequested()) {
        budget.markCutShort();
        lost = true;
        return false;
      }
      if (firstWait) startFailed("did not say it was ready in time");
      return false;
    }
    // A helper that starts proves the program sound, however slow the others were.
    std::lock_guard lock(m_lock);
    m_failedStarts = 0;
    m_unavailable = false;
  }
  return true;
}

TPropertyHelpers::Outcome TPropertyHelpers::readWithHelper(std::uint32_t provider, const TPropertyFile& file,
                                                           const std::vector<TPropertyKey>& keys,
                                                           TPropertySet& out, TReadBudget& budget, bool probe) {
  using Verdict = TDeviceHealth::Verdict;
  Helper helper;
  bool fresh = false, lost = false;
  if (!helperFor(provider, helper, fresh, budget, lost)) {
    // Read here (or stopped), the probe tells nothing of the device: the next file tries.
    if (probe) m_health.probeEnded(file.device, Verdict::None);
    return lost ? Outcome::Lost : Outcome::Unavailable;
  }
  const auto began = TReadBudget::Clock::now();
  const bool sent = sendAll(helper.socket, framedRequest(provider, file, keys, budget, answerTime(budget)));
  if (!sent && !fresh) {
    end(helper);
    return readWithHelper(provider, file, keys, out, budget, probe);  // once more, with a fresh helper
  }
  std::optional<helperwire::Reply> reply;
  std::string buffer;
  if (sent) reply = awaitReply(helper.socket, buffer, budget);
  if (!reply) {
    // Past the deadline inside a call of the file system: the device does not answer, and
    // the helper waits on it until it is gone.
    const bool stuck = sent && !budget.stopRequested() && TReadBudget::Clock::now() >= budget.waitDeadline() &&
                       TDeviceHealth::waitsInFileCall("/proc/" + std::to_string(helper.pid));
    if (stuck) m_health.passedDeadline(file.device, began);
    if (probe) m_health.probeEnded(file.device, stuck ? Verdict::Failed : Verdict::None);
    end(helper, stuck ? file.device : 0);
    budget.markCutShort();
    return Outcome::Lost;
  }
  m_health.answered(file.device);
  if (probe) m_health.probeEnded(file.device, Verdict::Answered);
  helper.kinds |= kindBit(provider);
  giveBack(helper);
  if (reply->cutShort) budget.markCutShort();
  out.merge(std::move(reply->values));
  return Outcome::Read;
}

} // namespace foliant
