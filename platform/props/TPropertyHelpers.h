#pragma once
// Property reads through outside libraries run in helper processes ("foliantpro-props-helper"),
// one per reading thread at a time, kept for the next file. A library call can block in the
// kernel (a hung network share), loop for seconds inside a parse, or crash on a file changed
// under it: none of that can be stopped in a thread. A helper that has not answered by the
// file's deadline (its read budget's wall clock), or that the reader's stop reaches, is
// killed and replaced; one that dies costs that file's values and nothing more.
//
// A helper that waits on a device past the file's deadline, while no other call on the device
// answered since its file's turn began, marks the device as not answering (TDeviceHealth):
// its other files are given up at once until a new listing tries it again. A file past its
// deadline while others answer costs that file only. Helpers alive (working, idle, or killed and not yet gone, as one stuck in a share that
// ignores kills) are at most kMaxAlive; past it, files are read in this process. A killed
// helper is reaped as soon as it is gone.
//
// A helper that cannot be started, dies at its start or never says it is ready leaves its
// file to this process. After kFailedStartsAllowed such starts in a row, or one that cannot
// succeed (no such program), helpers are unavailable for the session; a start refused for
// want of resources (EAGAIN) is tried again after a pause. Each of these is said once
// (TPropertyNotices).
//
// Each helper loads the module of a kind of file when its first file of that kind comes. A
// file goes to an idle helper that has its kind's module, else to one that has none yet, else
// to any idle helper; only when none is idle is another started. An idle helper holding a
// kind that no read in flight, none of the last kWarmRequests and nothing for kWarmTime asked
// for is ended: a mixed folder read kind after kind keeps each module only in as many helpers
// as its files needed at once, and not in the helpers of the kinds that came after, while a
// kind that comes now and then costs at most one new helper each kWarmTime.
//
// Once no file has been read for the idle grace (far longer than the pauses between the
// window's hand-ins of one listing, a few milliseconds), or at once when the owner rests
// (its listing has all its values), the helpers that hold a kind's libraries are ended and
// a single bare helper is kept warm: what the user's machine holds while they look at the
// list is the program and one small helper, and the next listing starts no more helpers
// than a first one.
//
// Several files of a kind go to one helper at once (readBatch): it answers each as it is read,
// a file whose time is up (or that kills its helper) is the only one lost, and the files of
// the batch not yet answered go to another helper (or this process) as a file does whose
// helper dies. Each file's time counts from when the helper comes to it; on a slow share
// whose calls each answer (the helper's /proc/PID/syscall changes after a call of the file
// system ended), each call gets that time from when it began, up to
// TReadBudget::kSlowCallsFactor times the file's.
//
// The helper is looked for beside the program, then in "../lib/foliantpro/" from it, and
// where FOLIANT_PROPERTY_HELPER names it (the build's tests and benchmarks).

#include <spawn.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/props/IPropertyProvider.h"
#include "platform/props/TDeviceHealth.h"
#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertyNotices.h"
#include "platform/props/TPropertySet.h"
#include "platform/props/TReadBudget.h"

namespace foliant {

class TPropertyHelpers {
public:
  static constexpr const char* kProgramName = "foliantpro-props-helper";
  enum class Outcome {
    Read,         // the helper answered; the budget says whether it read all
    Lost,         // no answer in time, the helper died, or the file's device does not answer:
                  // no values, the read counts as cut short
    Unavailable,  // no helper could be started or none is ready: read in this process instead,
                  // with the time the file had when asked (read() gives back the wait)
  };
  static constexpr unsigned kMaxAlive = 16;
  static constexpr unsigned kFailedStartsAllowed = 3;
  static constexpr std::uint64_t kWarmRequests = 16;
  static constexpr std::chrono::milliseconds kWarmTime{1000};
  // A batch sent to a helper holds at most this many files, or this many bytes of files.
  static constexpr std::size_t kBatchFiles = 16;
  static constexpr std::int64_t kBatchBytes = 4 << 20;
  // Batches of one kind read at once, in as many helpers, while none is slow: each helper
  // loads the kind's libraries (megabytes of their tables, and their start's processor
  // time), so a kind whose libraries start heavy takes fewer helpers than one that starts
  // light (music: TagLib), which reads a folder of small files at the program's pace only
  // with more (pictures: three keep Exiv2's start cost down but fall behind the program's
  // pace, five cost more processor time than they save). A batch waits at most a third of
  // its first file's time for one of them to come free; past that it takes another helper.
  [[nodiscard]] static unsigned busyPerKind(std::uint32_t provider);
  static constexpr std::chrono::milliseconds kIdleGrace{1000};

  // How a helper is started: posix_spawn(3), or a stand-in that fails as the system may.
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                        char* const[], char* const[]);

  // `program`: the helper's path; empty for none (every read is Unavailable).
  // `idleGrace`: how long no read may be in flight before the helpers holding kinds end.
  explicit TPropertyHelpers(std::string program, TDeviceHealth& health = TDeviceHealth::session(),
                            TPropertyNotices& notices = TPropertyNotices::session(), Spawn spawn = ::posix_spawn,
                            std::chrono::milliseconds idleGrace = kIdleGrace);
  // Ends the helpers that wait for work.
  ~TPropertyHelpers();
  TPropertyHelpers(const TPropertyHelpers&) = delete;
  TPropertyHelpers& operator=(const TPropertyHelpers&) = delete;

  // The helper program where the program, its installation or FOLIANT_PROPERTY_HELPER has
  // it; empty when none is found.
  [[nodiscard]] static std::string locate();

  // Has provider `provider` of the helper read `keys` of `file` into `out` within `budget`.
  Outcome read(std::uint32_t provider, const TPropertyFile& file, const std::vector<TPropertyKey>& keys,
               TPropertySet& out, TReadBudget& budget);
  // The same for several files in order, each with its own keys, values and budget:
  // `progress` is told as each file's read begins (when its helper comes to it) and is done
  // (Read or Lost). Returns the files left to this process (Unavailable), not yet done: each
  // begins afresh there (IBatchProgress::readsHere).
  std::vector<std::size_t> readBatch(std::uint32_t provider, std::span<TBatchFile> files, IBatchProgress& progress);
  // Helper processes started so far (replacements included).
  [[nodiscard]] std::uint64_t started() const { return m_started.load(); }
  // Helper processes alive now: working, idle, or killed and not yet reaped.
  [[nodiscard]] unsigned alive() const;
  // Times the helpers were cut down to a bare one after the idle grace or a rest.
  [[nodiscard]] std::uint64_t cutDownWhenIdle() const { return m_cutDown.load(); }
  // No read is to come for now: unless one is in flight, the helpers are cut down to a bare
  // one at once, without the idle grace. Never waits (the cut-down runs on the idle watch).
  void rest();
  // Helpers are not started any more this session.
  [[nodiscard]] bool unavailable() const { return m_unavailable.load(); }

private:
  struct Helper {
    pid_t pid = -1;
    int socket = -1;
    bool ready = false;  // it said so; until then it is still loading its libraries
    bool waitedFor = false;  // a file waited for its start already: the next ones do not
    std::chrono::steady_clock::time_point started;
    unsigned kinds = 0;  // bit per provider whose module it has loaded (been asked for)
  };
  struct Ended {
    pid_t pid;
    std::uint64_t waitsOn;  // the device it was stuck on, 0 for none
  };
  enum class Start { Ready, Failed, NotYet };
  // Waits for a started helper to say it is ready, at most until `until`.
  Start awaitStart(Helper& helper, TReadBudget::Clock::time_point until, const TReadBudget& budget);
  // A ready or starting helper for the next file of `provider`; false when a new one is to be
  // started. Ends idle helpers holding a kind not asked for lately.
  bool take(std::uint32_t provider, Helper& helper);
  // Whether one of the kinds in `kinds` is not read now and was not asked for lately; m_lock
  // held.
  [[nodiscard]] bool holdsCold(unsigned kinds, TReadBudget::Clock::time_point now) const;
  // A read of `provider` begins or ends.
  void asked(std::uint32_t provider, bool begins);
  // `count` reads of `provider` (below kKinds) begin or end; m_lock held.
  void countReads(std::uint32_t provider, bool begin, unsigned count);
  // Providers below kKinds are told apart; a helper's loaded kinds are a bit each.
  static constexpr std::uint32_t kKinds = 32;
  static unsigned kindBit(std::uint32_t provider) { return provider < kKinds ? 1u << provider : 0u; }
  // Whether a read or batch is in flight or waits for a helper; m_lock held.
  [[nodiscard]] bool busy() const;
  // Whether the idle helpers are more than one bare helper; m_lock held.
  [[nodiscard]] bool holdsMoreThanBare() const;
  // The idle watch's thread: cuts the helpers down once the idle grace passed with no read,
  // or at once after a rest.
  void watchIdle();
  void cutDownToBare();
  // A read or batch ended: the idle grace counts from now.
  void readsEnded();
  // Starts a helper; false when none may or can be started now.
  bool start(Helper& helper);
  void giveBack(const Helper& helper);
  // Kills the helper and reaps it once gone; `waitsOn`: the device it is stuck on.
  void end(const Helper& helper, std::uint64_t waitsOn = 0);
  void reapEnded();
  // A helper that died at its start, or never said it was ready.
  void startFailed(const char* how);
  // Whether a helper may be started now, counted as alive if so; says why not, once.
  bool mayStart();
  // The helper counted by mayStart() did not start after all.
  void notStarted();
  // read() past the device's admission; `probe`: the file tries whether its device answers again.
  Outcome readAdmitted(std::uint32_t provider, const TPropertyFile& file, const std::vector<TPropertyKey>& keys,
                       TPropertySet& out, TReadBudget& budget, bool probe);
  Outcome readWithHelper(std::uint32_t provider, const TPropertyFile& file, const std::vector<TPropertyKey>& keys,
                         TPropertySet& out, TReadBudget& budget, bool probe);
  // A helper for `provider`, started if need be and waited for within `budget`'s share;
  // false when the file is to be read in this process (or was lost: `lost` set).
  bool helperFor(std::uint32_t provider, Helper& helper, bool& fresh, TReadBudget& budget, bool& lost);
  // Sends `batch` (indices into `files`) to one helper and takes its replies; the files not
  // answered when the helper fails are returned, to be sent again.
  std::vector<std::size_t> readWithOneHelper(std::uint32_t provider, std::span<TBatchFile> files,
                                             const std::vector<std::size_t>& batch, IBatchProgress& progress,
                                             std::vector<std::size_t>& unavailable);

  const std::string m_program;
  const Spawn m_spawn;
  TDeviceHealth& m_health;
  TPropertyNotices& m_notices;
  mutable std::mutex m_lock;
  std::vector<Helper> m_idle;
  std::vector<Ended> m_ended;  // killed, not yet reaped
  unsigned m_alive = 0;  // guarded by m_lock
  unsigned m_failedStarts = 0;  // in a row; guarded by m_lock
  TReadBudget::Clock::time_point m_retryAt{};  // after a start refused for want of resources; guarded
  TReadBudget::Clock::duration m_retryPause{};  // guarded by m_lock
  std::uint64_t m_requests = 0;  // guarded by m_lock
  struct Asked {
    std::uint64_t request = 0;  // m_requests then
    TReadBudget::Clock::time_point at{};
  };
  Asked m_lastAsked[kKinds] = {};  // per provider, its last request; guarded
  unsigned m_inFlight[kKinds] = {};  // per provider: reads handed to a helper now; guarded
  unsigned m_batchesReading[kKinds] = {};  // per provider; guarded by m_lock
  std::condition_variable m_batchEnded;
  const std::chrono::milliseconds m_idleGrace;
  std::condition_variable m_idleWake;
  TReadBudget::Clock::time_point m_lastReadEnded{};  // guarded by m_lock
  bool m_idleWatched = false;  // its thread runs (started with the first helper); guarded
  std::atomic<bool> m_resting{false};  // rest() since the last read began
  std::atomic<bool> m_closing{false};
  std::thread m_idleWatch;
  std::atomic<std::uint64_t> m_cutDown{0};
  std::atomic<std::uint64_t> m_started{0};
  std::atomic<bool> m_unavailable{false};
};

} // namespace foliant
