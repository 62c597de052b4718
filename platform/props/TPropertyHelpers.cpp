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
#include <optional>

#include "platform/props/PropertyHelperWire.h"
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

// The helper's reply, or nothing when it died, sent garbage, the deadline passed or the
// reader stopped.
std::optional<helperwire::Reply> awaitReply(int socket, TReadBudget& budget) {
  std::string buffer;
  char chunk[16384];
  for (;;) {
    std::size_t used = 0;
    bool bad = false;
    if (const auto frame = helperwire::frameAt(buffer, used, bad)) return helperwire::decodeReply(*frame);
    if (bad || budget.stopRequested()) return std::nullopt;
    const auto now = TReadBudget::Clock::now();
    if (now >= budget.waitDeadline()) return std::nullopt;
    const auto wait = std::min<TReadBudget::Clock::duration>(budget.waitDeadline() - now, kStopCheck);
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

// A spawn error that passes: the system was short of processes or memory.
bool passes(int error) { return error == EAGAIN || error == ENOMEM; }

} // namespace

TPropertyHelpers::TPropertyHelpers(std::string program, TDeviceHealth& health, TPropertyNotices& notices,
                                   Spawn spawn)
    : m_program(std::move(program)), m_spawn(spawn), m_health(health), m_notices(notices) {}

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
  if (begins) {
    m_lastAsked[provider] = {++m_requests, TReadBudget::Clock::now()};
    ++m_inFlight[provider];
  } else {
    --m_inFlight[provider];
  }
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
  // Past the bound (helpers stuck in shares that ignore kills) no other is started.
  return m_alive < kMaxAlive && TReadBudget::Clock::now() >= m_retryAt;
}

bool TPropertyHelpers::start(Helper& helper) {
  if (!mayStart()) return false;
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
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
  {
    std::lock_guard lock(m_lock);
    ++m_alive;
    m_retryPause = {};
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
  const TDeviceHealth::Admission admission = m_health.admit(file.device);
  if (admission == TDeviceHealth::Admission::GiveUp) {
    budget.markCutShort();
    return Outcome::Lost;
  }
  const bool probe = admission == TDeviceHealth::Admission::Probe;
  asked(provider, true);
  const Outcome outcome = readWithHelper(provider, file, keys, out, budget, probe);
  asked(provider, false);
  // Read here, the probe is the reader's own call: its watch notices one that never returns.
  if (probe && outcome == Outcome::Unavailable) m_health.returnedLate(file.device);
  return outcome;
}

TPropertyHelpers::Outcome TPropertyHelpers::readWithHelper(std::uint32_t provider, const TPropertyFile& file,
                                                           const std::vector<TPropertyKey>& keys,
                                                           TPropertySet& out, TReadBudget& budget, bool probe) {
  Helper helper;
  // A helper kept from an earlier file may have gone meanwhile: a fresh one is tried then.
  const bool fresh = !take(provider, helper);
  if (fresh && !start(helper)) return Outcome::Unavailable;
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
      return Outcome::Unavailable;
    }
    if (started == Start::NotYet) {
      giveBack(helper);  // still starting: ready for a later file
      if (budget.stopRequested()) {
        budget.markCutShort();
        if (probe) m_health.returnedLate(file.device);
        return Outcome::Lost;
      }
      if (firstWait) startFailed("did not say it was ready in time");
      return Outcome::Unavailable;
    }
    // A helper that starts proves the program sound, however slow the others were.
    std::lock_guard lock(m_lock);
    m_failedStarts = 0;
    m_unavailable = false;
  }
  const auto left = budget.waitDeadline() - TReadBudget::Clock::now();
  helperwire::Request request{provider,
                              file.path,
                              file.mimeType,
                              keys,
                              budget.bytesLeft(),
                              std::chrono::duration_cast<std::chrono::nanoseconds>(budget.workLeft()).count(),
                              std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::max<TReadBudget::Clock::duration>(left - kAnswerMargin, left / 2))
                                  .count()};
  const bool sent = sendAll(helper.socket, helperwire::framed(helperwire::encode(request)));
  if (!sent && !fresh) {
    end(helper);
    return readWithHelper(provider, file, keys, out, budget, probe);  // once more, with a fresh helper
  }
  std::optional<helperwire::Reply> reply;
  if (sent) reply = awaitReply(helper.socket, budget);
  if (!reply) {
    // Past the deadline inside a call of the file system: the device does not answer, and
    // the helper waits on it until it is gone.
    const bool stuck = sent && !budget.stopRequested() && TReadBudget::Clock::now() >= budget.waitDeadline() &&
                       TDeviceHealth::waitsInFileCall("/proc/" + std::to_string(helper.pid));
    if (stuck) m_health.passedDeadline(file.device, probe);
    else if (probe) m_health.returnedLate(file.device);
    end(helper, stuck ? file.device : 0);
    budget.markCutShort();
    return Outcome::Lost;
  }
  m_health.answered(file.device);
  helper.kinds |= kindBit(provider);
  giveBack(helper);
  if (reply->cutShort) budget.markCutShort();
  out.merge(std::move(reply->values));
  return Outcome::Read;
}

} // namespace foliant
