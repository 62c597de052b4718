#pragma once
// A save of the real program's list onto a share that stops answering, as a user meets it:
// "foliantpro /y FOLDER" on a private X server with a window manager (run through
// tests/tools/with-xvfb.sh --wm), FOLDER served by tests/tools/hostile-fs with a write,
// sync, rename or create that never returns. The Save dialog opens in FOLDER (the documents
// folder), the list replaces an older one there, and while the save waits on the share the
// user closes the window or presses the progress's Cancel. Shared by the test and the
// benchmark of that wait. Needs root (the mount), xdotool and wmctrl.

#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/TestFolders.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace foliant::test {

enum class UserStop { Close, Cancel };

inline const char* userStopName(UserStop stop) { return stop == UserStop::Close ? "close" : "Cancel"; }

class HungSaveUnderX {
public:
  static constexpr const char* kOldList = "the list saved before\n";

  // `root`: an empty folder of the caller's; `program`: the foliantpro to run.
  HungSaveUnderX(const std::filesystem::path& root, std::string program)
      : m_root(root), m_program(std::move(program)) {
    useHomeBelow(m_env, m_root);
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
    m_env.set("FOLIANT_MESSAGE_LOG", (m_root / "messages.txt").string());
    // The sanitizers' leak scan at exit stops every thread, and waits for ever on one left
    // in a call of the file system that does not return.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    m_env.set("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
    std::filesystem::create_directories(mountPoint());
    writeFile(m_root / "home/.config/FoliantPro/FoliantPro.xml",
              "<?xml version=\"1.0\"?><Configuration><Form1><ContextSaveType>Delimiter-Separated (CSV, "
              "TXT)</ContextSaveType></Form1></Configuration>");
  }

  [[nodiscard]] std::filesystem::path source() const { return m_root / "source"; }
  [[nodiscard]] std::filesystem::path mountPoint() const { return m_root / "disk"; }
  [[nodiscard]] std::filesystem::path stderrFile() const { return m_root / "stderr.txt"; }
  // The saved list as the share keeps it.
  [[nodiscard]] std::filesystem::path savedList(const HungCallKind& kind) const {
    return source() / kind.folder / (std::string(kind.folder) + ".csv");
  }
  // The names in the share's folder that a save of the program left (".FoliantPro-*.tmp").
  [[nodiscard]] std::vector<std::string> leftTemporaries(const HungCallKind& kind) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(source() / kind.folder))
      if (entry.path().filename().string().starts_with(".FoliantPro-"))
        names.push_back(entry.path().filename().string());
    return names;
  }

  // A fresh share folder of `kind` holding the old list.
  void makeShare(const HungCallKind& kind) {
    std::filesystem::remove_all(source());
    writeFile(savedList(kind), kOldList);
    writeFile(m_root / "home/.config/user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"" + (mountPoint() / kind.folder).string() + "\"\n");
  }

  // Starts the run and answers the Save dialog, replacing the old list. With `answering`
  // the share answers every call (it came back). False, with `why`, when a step did not come.
  bool startSave(const HungCallKind& kind, bool answering) {
    HostileFs disk{source(), mountPoint()};
    std::vector<std::string> arguments =
        disk.arguments(m_program, {"/y", (mountPoint() / kind.folder).string()});
    if (answering)
      arguments.insert(arguments.begin(), "--answering");
    if (!m_run.start(HostileFs::launcher(), arguments, stderrFile()))
      return failed("the program could not be started");
    m_mainWindow = waitForWindow(kMainWindow);
    const std::string dialog = waitForWindow("^Save As$");
    if (m_mainWindow.empty() || dialog.empty())
      return failed("no Save dialog came");
    runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
    // The question whether to replace the old list is a second window of that title.
    std::string question;
    if (!pollUntil([&] { return !(question = secondWindow("^Save As$", dialog)).empty(); },
                   std::chrono::milliseconds(50)))
      return failed("no question whether to replace the old list");
    runCommand("xdotool windowactivate --sync " + question + " key --clearmodifiers alt+y");
    return true;
  }

  // The program: the launcher's only child; 0 once it is gone.
  [[nodiscard]] long programPid() const {
    return std::atol(
        readFile("/proc/" + std::to_string(m_run.pid()) + "/task/" + std::to_string(m_run.pid()) + "/children").c_str());
  }

  // Whether a thread of the program waits on the share in `kind`'s call.
  [[nodiscard]] bool waitsInHungCall(const HungCallKind& kind) const {
    const long pid = programPid();
    return pid > 0 && waitsInCall(pid, kind);
  }

  // Waits until the save hangs in `kind`'s call. False, with `why`, when it never did.
  bool waitForTheHang(const HungCallKind& kind) {
    if (!pollUntil([&] { return waitsInHungCall(kind); }, std::chrono::milliseconds(20)))
      return failed(std::string("the save never waited in ") + kind.kernelCall);
    return true;
  }

  // Closes the window or presses Cancel, and waits for the run's end (the run ends with the
  // save, as "/y" does): the seconds from the action to the program's exit, or -1 when it
  // did not end within `bound` (it is then killed).
  double stopAndTimeTheEnd(UserStop stop, std::chrono::milliseconds bound) {
    auto acting = std::chrono::steady_clock::now();
    if (stop == UserStop::Close) {
      runCommand("wmctrl -i -c " + m_mainWindow);
    } else {
      acting = pressCancel();
    }
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() - acting < bound) {
      if (::waitpid(m_run.pid(), &status, WNOHANG) == m_run.pid()) {
        ended = true;
        break;
      }
      ::usleep(2000);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - acting;
    if (ended) {
      m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      m_run.forget();
      return took.count();
    }
    m_diagnosis = whereTheProgramWaits();
    m_run.kill();
    return -1;
  }

  // What a run that did not end showed: the visible windows and where each of the
  // program's threads waits.
  [[nodiscard]] const std::string& diagnosis() const { return m_diagnosis; }

  // Waits for a run of the answering share to end by itself; its exit status or -1.
  int waitForTheEnd() {
    const int status = m_run.waitForExit();
    m_run.kill();
    return status;
  }

  [[nodiscard]] int exitStatus() const { return m_exitStatus; }
  [[nodiscard]] const std::string& why() const { return m_why; }
  void kill() { m_run.kill(); }

private:
  static constexpr const char* kMainWindow = "^FoliantPro V2\\.1  -  Northvale$";
  // The output's progress window.
  static constexpr const char* kProgressWindow = "^FoliantPro$";

  bool failed(std::string why) {
    m_why = std::move(why) + "\n" + readFile(stderrFile());
    m_run.kill();
    return false;
  }

  // The windows shown, which lies where, and the stacks of the program's threads.
  [[nodiscard]] std::string whereTheProgramWaits() const {
    std::string found = "visible windows:\n";
    for (const std::string& id : lines(runCommand("xdotool search --onlyvisible --name '.' 2>/dev/null")))
      found += id + ": " + runCommand("xdotool getwindowname " + id + " 2>&1") +
               runCommand("xdotool getwindowgeometry " + id + " 2>&1");
    found += "stacking, bottom first, and the active window:\n" +
             runCommand("xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW 2>&1") +
             "the pointer:\n" + runCommand("xdotool getmouselocation --shell 2>&1");
    const long pid = programPid();
    if (pid <= 0)
      return found + "the program is gone; the launcher waits\n";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
      found += "thread " + task.path().filename().string() + " " + readFile(task.path() / "comm") +
               readFile(task.path() / "stack");
    return found + runCommand("timeout 60 gdb -p " + std::to_string(pid) +
                              " -batch -ex 'thread apply all bt 30' 2>&1 | grep -v '^\\[New LWP'");
  }

  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      if (end > at)
        all.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return all;
  }

  // A visible window matching `pattern` other than `other`; empty when none.
  static std::string secondWindow(const std::string& pattern, const std::string& other) {
    for (const std::string& id : lines(runCommand("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null")))
      if (id != other)
        return id;
    return {};
  }

  // The progress dialog's Cancel button, at its lower right (the dialog takes no focus, so
  // no key reaches it): a click as the user gives it, once the window manager has placed the
  // dialog (it shows with its Cancel already in). The time of the click.
  std::chrono::steady_clock::time_point pressCancel() {
    const std::string progress = waitForWindow(kProgressWindow);
    std::string geometry;
    int unchanged = 0;
    (void)pollUntil(
        [&] {
          const std::string now = runCommand("xdotool getwindowgeometry --shell " + progress);
          unchanged = now == geometry ? unchanged + 1 : 0;
          geometry = now;
          return unchanged == 3;
        },
        std::chrono::milliseconds(50));
    const auto value = [&](const std::string& key) {
      const std::size_t at = geometry.find("\n" + key + "=");
      return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 2);
    };
    const int x = value("WIDTH") - 45;
    const int y = value("HEIGHT") - 26;
    runCommand("xdotool mousemove --window " + progress + " --sync " + std::to_string(x) + " " + std::to_string(y));
    const auto clicked = std::chrono::steady_clock::now();
    runCommand("xdotool click 1");
    return clicked;
  }

  std::filesystem::path m_root;
  std::string m_program;
  ScopedEnvironment m_env;
  SpawnedProgram m_run;
  std::string m_mainWindow;
  std::string m_why;
  std::string m_diagnosis;
  int m_exitStatus = -1;
};

} // namespace foliant::test
