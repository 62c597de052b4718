#include "platform/props/TPropertyHelpers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/props/PropertyHelperWire.h"
#include "platform/props/TPropertyLibraries.h"

extern char** environ;

namespace foliant {
namespace {

// How often a waiting reader looks at its stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(50);
// A helper starting up loads some forty libraries: on a busy machine that takes seconds. The
// file waiting for it waits only until its deadline, the helper is kept starting for the next
// file; one that never says it is ready is given up.
constexpr auto kStartWait = std::chrono::seconds(20);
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

} // namespace

TPropertyHelpers::TPropertyHelpers(std::string program) : m_program(std::move(program)) {}

TPropertyHelpers::Start TPropertyHelpers::awaitStart(Helper& helper, const TReadBudget& budget) {
  const auto startDeadline = helper.started + kStartWait;
  for (;;) {
    const auto now = TReadBudget::Clock::now();
    if (now >= startDeadline) return Start::Failed;
    if (budget.stopRequested() || now >= budget.waitDeadline()) return Start::NotYet;
    const auto until = std::min(startDeadline, budget.waitDeadline());
    pollfd p{helper.socket, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                        std::min<TReadBudget::Clock::duration>(until - now, kStopCheck)).count()));
    if (ready < 0 && errno != EINTR) return Start::Failed;
    if (ready <= 0) continue;
    char byte = 0;
    if (::recv(helper.socket, &byte, 1, 0) != 1 || byte != helperwire::kReady) return Start::Failed;
    helper.ready = true;
    return Start::Ready;
  }
}

TPropertyHelpers::~TPropertyHelpers() {
  std::lock_guard lock(m_lock);
  for (const Helper& h : m_idle) {
    ::kill(h.pid, SIGKILL);
    ::close(h.socket);
    m_ended.push_back(h.pid);
  }
  m_idle.clear();
  // Idle helpers die at once; one stuck in the kernel is reaped by the system at our exit.
  for (const pid_t pid : m_ended) ::waitpid(pid, nullptr, WNOHANG);
}

std::string TPropertyHelpers::locate() {
  return TPropertyLibraries::findBesideProgram(kProgramName, "FOLIANT_PROPERTY_HELPER");
}

bool TPropertyHelpers::take(Helper& helper) {
  std::lock_guard lock(m_lock);
  if (m_idle.empty()) return false;
  helper = m_idle.back();
  m_idle.pop_back();
  return true;
}

void TPropertyHelpers::giveBack(const Helper& helper) {
  std::lock_guard lock(m_lock);
  m_idle.push_back(helper);
}

void TPropertyHelpers::end(const Helper& helper) {
  ::kill(helper.pid, SIGKILL);
  ::close(helper.socket);
  std::lock_guard lock(m_lock);
  m_ended.push_back(helper.pid);
}

void TPropertyHelpers::reapEnded() {
  std::lock_guard lock(m_lock);
  std::erase_if(m_ended, [](pid_t pid) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

bool TPropertyHelpers::start(Helper& helper) {
  if (m_program.empty() || m_cannotStart) return false;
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
  const int error = ::posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(sockets[1]);
  if (error != 0) {
    ::close(sockets[0]);
    if (!m_cannotStart.exchange(true)) {
      std::fprintf(stderr, "foliantpro: the property helper %s cannot be started; files are read in the "
                   "program itself.\n", m_program.c_str());
    }
    return false;
  }
  ++m_started;
  helper = {pid, sockets[0], false, std::chrono::steady_clock::now()};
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
  Helper helper;
  // A helper kept from an earlier file may have gone meanwhile: a fresh one is tried then.
  const bool fresh = !take(helper);
  if (fresh && !start(helper)) return Outcome::Unavailable;
  // Its start is the file's cost: the user waits for it as for the read.
  if (!helper.ready) {
    const Start started = awaitStart(helper, budget);
    if (started != Start::Ready) {
      if (started == Start::NotYet) giveBack(helper);  // still starting: ready for a later file
      else end(helper);
      budget.markCutShort();
      return Outcome::Lost;
    }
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
    return read(provider, file, keys, out, budget);  // once more, with a fresh helper
  }
  std::optional<helperwire::Reply> reply;
  if (sent) reply = awaitReply(helper.socket, budget);
  if (!reply) {
    end(helper);
    budget.markCutShort();
    return Outcome::Lost;
  }
  giveBack(helper);
  if (reply->cutShort) budget.markCutShort();
  for (const auto& [key, value] : reply->values.values()) out.set(key, value);
  return Outcome::Read;
}

} // namespace foliant
