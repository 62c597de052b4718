// Start-up as the user waits for it: the built foliantpro started as a new process (from
// the shell's point of view: posix_spawn, a fresh home), timed until the X server maps its
// main window, and for "foliantpro /y TREE" until it maps the Save dialog, each against
// find(1) on the same tree and against Qt's bare Save dialog (bench_bare_save_dialog: a
// program that shows only that, in TREE) in the same round. Rounds interleave every program and find, so
// a busy machine weighs on all alike. Also counts the shared libraries mapped into the
// process when its window appears (/proc/PID/maps), and the processor time each had used.
//
// With --costly-files: instead, "/y" of a folder holding one file whose properties used to
// cost seconds (a preallocated MP3, a PDF without its cross-reference table, ...) or a
// normal file of its kind, property columns ticked, to the mapped Save dialog, with the
// peak resident memory.
//
// With --close-busy: instead, the close of the window (WM_DELETE_WINDOW, as a window
// manager's close button sends it) while the property columns' readers are inside files
// that used to take minutes to read, from the close to the process's end.
//
// With --property-helpers: instead, "/y" with every column, warm cache, of a generated media
// library (MP3, JPEG, PDF, DOCX/ODT, AVI video), a documents folder and each kind's folder of
// the library alone, with the property reads in helper processes (this build, and --before's)
// against this build reading in its own process (a copy of the program with no helper beside
// it): the Save dialog mapped, the processor time of the program and its helpers by then and
// their proportional memory (PSS) summed.
//
// With --hostile-disk: instead, "/y" with every column ticked of a folder served by the
// misbehaving file system of the tests (tests/tools/hostile-fs; root), one folder per kind:
// files whose reads block, crawl, never end or grow, sizes of 2^62 bytes, a folder whose
// reading or lookups hang or crawl. For each: from the start and from the listing's end (the
// map of the wait for column values, else the same folder's run served plainly) to the
// mapped Save dialog; and a second run closed (WM_DELETE_WINDOW) while it waits on the disk,
// from the close to the program's end. Also folders where many calls hang (5, 8 and 50 files
// whose lookups hang, 5 and 8 subfolders whose reading hangs) and a folder that is its own
// child: from the start to the Save dialog, and that less the plain run's (the listing's
// start to the dialog); a run that never gets there is given up after --give-up seconds
// (default 120).
//
// With --dead-share: instead, "/y" with every column ticked of a folder of 50, 200 and 1,000
// files on a share that stops answering (hostile-fs: files whose reads block; a folder whose
// every call hangs once its first file is opened), served once honouring kills and once
// ignoring them (a hard mount): from the start and from the listing's end (the wait's map) to
// the Save dialog (the goal: within 6 s of the start, whatever the count),
// the helper processes alive at most, the resident memory summed over the program and its
// helpers at most, and the processes of the program left 0.5 s after it ended (the dialog
// closed). The before program runs only up to 200 files unless --before-all: it spent a
// deadline per file.
//
// With --window-share: instead, "/y" beside or on a share that stopped answering (hostile-fs,
// root) where the window itself meets it: a link to the share beside the listed folder, a
// folder on it reached through the folder tree, the folder last saved to on it; from the
// start to the mapped main window and to the mapped Save dialog, beside the same run of a
// folder that meets no share.
//
// usage: bench_startup [--before PROGRAM] [--program PROGRAM] [--also LABEL PROGRAM]... [--runs N] [--costly-files [--only PART] | --close-busy | --property-helpers [--only PART] | --hostile-disk [--only PART] [--give-up SECONDS] | --dead-share [--only PART] [--before-all] | --window-share] [TREE [FILES]]
//        needs DISPLAY (tests/tools/with-xvfb.sh); the program is this build's unless
//        --program names another; TREE defaults to /tmp/foliant-bench-tree-plain with 200000
//        files, made with tools/make_tree.py when missing (an existing TREE is used as it is).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/TickedColumns.h"

extern char** environ;

namespace foliant::bench {
namespace {

// "best / median s" of a series of seconds, or "never" when no run got there.
std::string bestAndMedian(const std::vector<double>& seconds) {
  if (seconds.empty()) return "never";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f / %.2f s", *std::min_element(seconds.begin(), seconds.end()), median(seconds));
  return text;
}

struct Mapped {
  double seconds = -1;  // from the spawn to the map; -1 when it never came
  double cpuSeconds = -1;  // the processor time the process had used by the map, all threads
  std::size_t libraries = 0;
  double peakMegabytes = 0;  // the process's resident high-water mark at the map
  double treeCpuSeconds = -1;  // the same with its child processes (living, and ended and reaped)
  double treePssMegabytes = 0;  // the proportional set size of the process and its living children
  double treePssLaterMegabytes = 0;  // the same a while after the map (as the user looks at it)
};

// /proc/PID/FILE; empty when the process has gone meanwhile (a helper that was replaced).
std::string procFile(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::ostringstream text;
  try {
    text << in.rdbuf();
  } catch (const std::exception&) {
    return {};
  }
  return text.str();
}

// The figure of the line "FIELD: N kB" in /proc/PID/FILE, in megabytes; 0 when there is none.
double procMegabytes(pid_t pid, const char* file, const std::string& field) {
  std::istringstream in(procFile(pid, file));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  }
  return 0;
}

double peakMegabytes(pid_t pid) { return procMegabytes(pid, "status", "VmHWM"); }

// Fields of /proc/PID/stat after the command's name (field 3 first).
std::vector<std::string> statFields(pid_t pid) {
  const std::string text = procFile(pid, "stat");
  const std::size_t nameEnd = text.rfind(')');
  std::vector<std::string> fields;
  if (nameEnd == std::string::npos) return fields;
  std::istringstream in(text.substr(nameEnd + 1));
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Processor time in seconds: user and system (fields 14 and 15), with `children` also those of
// its ended and reaped children (16 and 17); -1 for a process that is gone.
double cpuSecondsOf(pid_t pid, bool children) {
  const std::vector<std::string> f = statFields(pid);
  if (f.size() < 15) return -1;
  double ticks = std::atof(f[11].c_str()) + std::atof(f[12].c_str());
  if (children) ticks += std::atof(f[13].c_str()) + std::atof(f[14].c_str());
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Processor time of the living process's threads, to the nanosecond (the scheduler's own
// count; /proc/PID/stat counts in ticks of 10 ms, as coarse as the differences measured);
// -1 for a process that is gone.
double cpuSeconds(pid_t pid) {
  std::error_code error;
  double nanoseconds = 0;
  bool any = false;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    double onProcessor = 0;
    if (in >> onProcessor) {
      nanoseconds += onProcessor;
      any = true;
    }
  }
  return any ? nanoseconds / 1e9 : -1;
}

std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> fields = statFields(std::atoi(name.c_str()));
    if (fields.size() > 1 && std::atoi(fields[1].c_str()) == pid) children.push_back(std::atoi(name.c_str()));
  }
  return children;
}

// Processor time of the process, its reaped children and its living children, in seconds.
double treeCpuSeconds(pid_t pid) {
  double total = cpuSecondsOf(pid, true);
  for (const pid_t child : childrenOf(pid)) total += std::max(0.0, cpuSecondsOf(child, true));
  return total;
}

// The proportional set size of the process and its living children, in megabytes.
double treePssMegabytes(pid_t pid) {
  double total = procMegabytes(pid, "smaps_rollup", "Pss");
  for (const pid_t child : childrenOf(pid)) total += procMegabytes(child, "smaps_rollup", "Pss");
  return total;
}

std::string windowName(xcb_connection_t* x, xcb_window_t window) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(x, cookie, nullptr);
  if (reply == nullptr) return {};
  const std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return name;
}

std::size_t sharedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) found.insert(line.substr(slash));
  }
  return found.size();
}

// This process's environment with `home` as the home and the XDG folders below it, without
// the variables named in `dropped`.
std::vector<std::string> environmentWithHome(const std::string& home, const std::vector<std::string>& dropped = {}) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const bool drop = std::any_of(dropped.begin(), dropped.end(), [entry](const std::string& name) {
      return entry.starts_with(name + "=");
    });
    if (!drop && std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_", 4) != 0) envText.emplace_back(*e);
  }
  envText.push_back("HOME=" + home);
  envText.push_back("XDG_CONFIG_HOME=" + home + "/.config");
  envText.push_back("XDG_DATA_HOME=" + home + "/.local/share");
  envText.push_back("XDG_CACHE_HOME=" + home + "/.cache");
  return envText;
}

// The pointers execve takes, ending in a null pointer; `texts` must outlive them.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `argv` with `home` as its home and its output dropped, once this connection hears of
// every map on the screen (only the program maps windows on this server); 0 when it could
// not be started.
pid_t spawnWatchingMaps(xcb_connection_t* x, const std::vector<std::string>& argv, const std::string& home,
                        const std::vector<std::string>& environment = {}) {
  std::vector<std::string> dropped;
  for (const std::string& entry : environment) dropped.push_back(entry.substr(0, entry.find('=')));
  std::vector<std::string> envText = environmentWithHome(home, dropped);
  for (const std::string& entry : environment) {
    if (entry.find('=') != std::string::npos) envText.push_back(entry);
  }
  std::vector<char*> args = pointersTo(argv), env = pointersTo(envText);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts `argv` and waits until it maps a top-level window whose name contains `title`
// (any window for an empty title); then kills it, `later` after the map (the memory is taken
// again then). `environment`: variables set ("NAME=value") or removed ("NAME") for the program.
Mapped timeToMappedWindow(xcb_connection_t* x, const std::vector<std::string>& argv, const std::string& home,
                          const std::string& title, const std::vector<std::string>& environment = {},
                          std::chrono::milliseconds later = {}) {
  Mapped result;
  const Clock::time_point start = Clock::now();
  const pid_t pid = spawnWatchingMaps(x, argv, home, environment);
  if (pid == 0) return result;
  const Clock::time_point deadline = start + std::chrono::seconds(120);
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  while (result.seconds < 0 && Clock::now() < deadline) {
    xcb_generic_event_t* event = xcb_poll_for_event(x);
    if (event == nullptr) {
      ::poll(&fd, 1, 100);
      continue;
    }
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      const double at = secondsSince(start);
      if (!map->override_redirect && (title.empty() || windowName(x, map->window).find(title) != std::string::npos)) {
        result.seconds = at;
        result.cpuSeconds = cpuSeconds(pid);
        result.libraries = sharedLibraries(pid);
        result.peakMegabytes = peakMegabytes(pid);
        result.treeCpuSeconds = treeCpuSeconds(pid);
        result.treePssMegabytes = treePssMegabytes(pid);
      }
    }
    std::free(event);
  }
  if (result.seconds >= 0 && later.count() > 0) {
    std::this_thread::sleep_for(later);
    result.treePssLaterMegabytes = treePssMegabytes(pid);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // Drain what the killed program's windows sent.
  xcb_flush(x);
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
  return result;
}

struct Series {
  std::vector<double> seconds;
  std::vector<double> cpuSeconds;
  std::size_t libraries = 0;
  double peakMegabytes = 0;
  void add(const Mapped& m) {
    if (m.seconds >= 0) seconds.push_back(m.seconds);
    if (m.cpuSeconds >= 0) cpuSeconds.push_back(m.cpuSeconds);
    libraries = m.libraries;
    peakMegabytes = std::max(peakMegabytes, m.peakMegabytes);
  }
  [[nodiscard]] double best() const { return seconds.empty() ? -1 : *std::min_element(seconds.begin(), seconds.end()); }
  [[nodiscard]] double bestCpu() const {
    return cpuSeconds.empty() ? -1 : *std::min_element(cpuSeconds.begin(), cpuSeconds.end());
  }
};

// One folder per file whose properties used to cost seconds, and one per normal file of
// the same kinds; "/y" of each folder to its mapped Save dialog, with the peak memory.
void measureCostlyFiles(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                        const std::string& home, int runs, const std::string& only) {
  const std::string root = home + "/costly";
  constexpr std::uint64_t kGiB = 1ull << 30;
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> files{
      {"normal.mp3", [](const std::string& p) { samples::writeMp3(p, "Normal", 15'000); }},  // 6 MB, 6 min
      {"zeros-1GiB.mp3", [&](const std::string& p) { samples::writeMp3ThenZeros(p, "Zeros", kGiB); }},
      {"tag-256MB.mp3", [](const std::string& p) { samples::writeMp3WithOversizedTag(p, "Big", 256u << 20); }},
      {"normal.pdf", [](const std::string& p) { samples::writePdf(p, 20, {{"Title", "Normal"}}); }},
      {"no-xref-1GB.pdf", [&](const std::string& p) { samples::writePdfWithoutCrossReference(p, kGiB); }},
      {"nested-arrays.pdf", [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1'000'000, false); }},
      {"nested-dicts.pdf", [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1'000'000, true); }},
      {"normal.docx", [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Normal", 50); }},
      {"100k-entries.docx", [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Many", 100'000); }},
  };
  // Every music and document column ticked: "/y" reads tags, lengths, titles and pages.
  test::writeSettingsWithMusicAndDocumentColumns(home + "/.config/FoliantPro/FoliantPro.xml");
  std::printf("\n\"/y\" of a folder holding one file, property columns ticked: Save dialog mapped "
              "(best, median of %d) and peak resident memory\n", runs);
  for (const auto& [name, write] : files) {
    if (name.find(only) == std::string::npos) continue;
    const std::string folder = root + "/" + name;
    std::filesystem::create_directories(folder);
    write(folder + "/" + name);
    std::map<std::string, Series> series;
    for (int round = 0; round < runs; ++round) {
      for (const auto& [label, program] : programs) {
        series[label].add(timeToMappedWindow(x, {program, "/y", folder}, home, "Save"));
      }
    }
    std::printf("  %-18s", name.c_str());
    for (const auto& [label, s] : series) {
      std::printf("  %s %6.3f s / %6.3f s, %5.0f MB", label.c_str(), s.best(), median(s.seconds), s.peakMegabytes);
    }
    std::printf("\n");
    std::fflush(stdout);
    std::filesystem::remove_all(folder);
  }
}

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Sends `window` what a window manager's close button sends (WM_DELETE_WINDOW).
void askToClose(xcb_connection_t* x, xcb_window_t window) {
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = window;
  close.type = atomNamed(x, "WM_PROTOCOLS");
  close.data.data32[0] = atomNamed(x, "WM_DELETE_WINDOW");
  close.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  xcb_flush(x);
}

bool hasFileOpenBelow(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// The program started without arguments over a home of 60 preallocated MP3s and 60 PDFs
// without their cross-reference table (1 GiB each, sparse), music and document columns
// ticked; once a reader has a file open, the window is asked to close: seconds from there
// to the process's end, -1 when it did not end within two minutes.
double closeWhileReadersAreBusy(xcb_connection_t* x, const std::string& program, const std::string& home) {
  pid_t pid = spawnWatchingMaps(x, {program}, home);
  if (pid == 0) return -1;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(120);
  xcb_window_t window = XCB_NONE;
  while (window == XCB_NONE && Clock::now() < deadline) {
    xcb_generic_event_t* event = xcb_wait_for_event(x);
    if (event == nullptr) break;
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (!map->override_redirect && windowName(x, map->window).find("FoliantPro V2") != std::string::npos)
        window = map->window;
    }
    std::free(event);
  }
  while (window != XCB_NONE && !hasFileOpenBelow(pid, home) && Clock::now() < deadline)
    ::usleep(2000);
  double seconds = -1;
  if (window != XCB_NONE) {
    const Clock::time_point closing = Clock::now();
    askToClose(x, window);
    while (Clock::now() < deadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) {
        seconds = secondsSince(closing);
        pid = 0;
        break;
      }
      ::usleep(1000);
    }
  }
  if (pid != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
  return seconds;
}

void measureCloseWhileReadersAreBusy(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                                     const std::string& home, int runs) {
  constexpr std::uint64_t kGiB = 1ull << 30;
  for (int i = 0; i < 60; ++i) {
    samples::writeMp3ThenZeros(home + "/song" + std::to_string(i) + ".mp3", "Song", kGiB);
    samples::writePdfWithoutCrossReference(home + "/paper" + std::to_string(i) + ".pdf", kGiB);
  }
  test::writeSettingsWithMusicAndDocumentColumns(home + "/.config/FoliantPro/FoliantPro.xml");
  std::map<std::string, std::vector<double>> closes;
  for (int round = 0; round < runs; ++round) {
    for (const auto& [label, program] : programs) {
      const double seconds = closeWhileReadersAreBusy(x, program, home);
      if (seconds >= 0) closes[label].push_back(seconds);
    }
  }
  std::printf("Close while the property readers are busy, to the process's end (best, median of %d):\n", runs);
  for (const auto& [label, seconds] : closes) {
    std::printf("  %-6s best %.3f s, median %.3f s (%zu of %d runs ended)\n", label.c_str(),
                *std::min_element(seconds.begin(), seconds.end()), median(seconds), seconds.size(), runs);
  }
}

// Writes `count` files "STEMi.EXT" into `folder`: byte copies of `distinct` files that
// `write` makes (separate files, so that no cache is shared between them).
void writeCopies(const std::string& folder, const std::string& stem, const std::string& extension, int count,
                 int distinct, const std::function<void(const std::string&, int)>& write) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> originals;
  const std::string scratch = folder + "/.original." + extension;
  for (int i = 0; i < distinct; ++i) {
    write(scratch, i);
    std::ifstream in(scratch, std::ios::binary);
    originals.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(scratch);
  for (int i = 0; i < count; ++i) {
    const std::string& bytes = originals[static_cast<std::size_t>(i % distinct)];
    std::ofstream(folder + "/" + stem + std::to_string(i) + "." + extension, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// A media library of 14,000 files in a folder per kind, and a documents folder of 3,074.
void writeLibraries(const std::string& media, const std::string& documents) {
  constexpr int kDistinct = 100;
  const auto song = [](const std::string& p, int i) { samples::writeMp3(p, "Song " + std::to_string(i), 100 + i * 37 % 400); };
  const auto photo = [](const std::string& p, int i) {
    samples::writeJpeg(p, 64 + i % 64, 48 + i % 32,
                       {{"Exif.Image.Make", "Maker " + std::to_string(i % 7)}, {"Exif.Photo.FNumber", "28/10"},
                        {"Exif.Photo.DateTimeOriginal", "2020:01:" + std::to_string(10 + i % 18) + " 10:00:00"}});
  };
  const auto paper = [](const std::string& p, int i) {
    samples::writePdf(p, 1 + i % 40,
                      {{"Title", "Paper " + std::to_string(i)}, {"Author", "Writer " + std::to_string(i % 13)},
                       {"ModDate", "D:20200102030405Z"}},
                      static_cast<std::size_t>(20'000 + i * 7919 % 200'000));
  };
  const auto letter = [](const std::string& p, int i) {
    samples::writeOoxmlWithEntries(p, "Letter " + std::to_string(i), 10 + i % 40);
  };
  const auto report = [](const std::string& p, int i) {
    samples::writeZip(p, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"meta.xml", "<?xml version=\"1.0\"?><office:document-meta xmlns:office=\"urn:oasis:names:tc:"
                                       "opendocument:xmlns:office:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                       "<office:meta><dc:title>Report " + std::to_string(i) +
                                           "</dc:title></office:meta></office:document-meta>"}});
  };
  const auto clip = [](const std::string& p, int i) { samples::writeAvi(p, 25, {{"INAM", "Clip " + std::to_string(i)}}); };
  writeCopies(media + "/mp3", "song", "mp3", 5000, kDistinct, song);
  writeCopies(media + "/jpeg", "photo", "jpg", 5000, kDistinct, photo);
  writeCopies(media + "/pdf", "paper", "pdf", 2000, kDistinct, paper);
  writeCopies(media + "/docx-odt", "letter", "docx", 750, kDistinct, letter);
  writeCopies(media + "/docx-odt", "report", "odt", 750, kDistinct, report);
  writeCopies(media + "/video", "clip", "avi", 500, kDistinct, clip);
  writeCopies(documents + "/pdf", "paper", "pdf", 2000, kDistinct, paper);
  writeCopies(documents + "/docx-odt", "letter", "docx", 537, kDistinct, letter);
  writeCopies(documents + "/docx-odt", "report", "odt", 537, kDistinct, report);
}

// "/y" with every column over the media library, the documents folder and each kind's folder,
// with helpers (this build; --before's) and in this build's own process, interleaved.
void measurePropertyHelpers(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                            const std::string& home, int runs, const std::string& only) {
  // What the user's machine holds while they look at the list.
  constexpr std::chrono::milliseconds kPssLater{2000};
  const std::string media = home + "/media", documents = home + "/documents";
  writeLibraries(media, documents);
  // A copy of this build's program finds no helper beside it, nor through the environment;
  // it finds this build's property module through the environment.
  const std::string inProcess = home + "/in-process/foliantpro";
  std::filesystem::create_directories(std::filesystem::path(inProcess).parent_path());
  std::filesystem::copy_file(programs.at("after"), inProcess);
  const std::string module = (std::filesystem::path(programs.at("after")).parent_path() / "foliantpro-props.so").string();
  struct Contender {
    std::string program;
    std::vector<std::string> environment;
  };
  std::map<std::string, Contender> contenders;
  for (const auto& [label, program] : programs) contenders[label] = {program, {"FOLIANT_PROPERTY_HELPER"}};
  contenders["in-process"] = {inProcess, {"FOLIANT_PROPERTY_HELPER", "FOLIANT_PROPERTY_MODULE=" + module}};

  const std::string settings = home + "/.config/FoliantPro/FoliantPro.xml";
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  std::ofstream(settings) << "<?xml version=\"1.0\"?><Configuration><Form1>" << test::everyColumnTicked()
                          << "</Form1></Configuration>";
  std::filesystem::create_directories(home + "/Documents");
  const std::vector<std::pair<std::string, std::string>> folders{
      {"media library, 14,000 files", media},   {"documents, 3,074 files", documents},
      {"5,000 MP3", media + "/mp3"},            {"5,000 JPEG", media + "/jpeg"},
      {"2,000 PDF", media + "/pdf"},            {"1,500 DOCX/ODT", media + "/docx-odt"},
      {"500 video (AVI)", media + "/video"},
  };
  std::printf("\n\"/y\" with every column, warm cache, to the mapped Save dialog (best / median of %d, load %.1f at the "
              "start): wall time, processor time of the program and its helpers, their PSS summed then and 2 s "
              "later\n",
              runs, [] { double load[1]{}; ::getloadavg(load, 1); return load[0]; }());
  for (const auto& [name, folder] : folders) {
    if (name.find(only) == std::string::npos) continue;
    timeToMappedWindow(x, {contenders.at("in-process").program, "/y", folder}, home, "Save",
                       contenders.at("in-process").environment);  // warms the folder's cache
    std::map<std::string, std::vector<Mapped>> seen;
    for (int round = 0; round < runs; ++round) {
      for (const auto& [label, c] : contenders) {
        seen[label].push_back(
            timeToMappedWindow(x, {c.program, "/y", folder}, home, "Save", c.environment, kPssLater));
      }
    }
    std::printf("  %s\n", name.c_str());
    std::map<std::string, std::array<double, 4>> medians;
    for (const auto& [label, list] : seen) {
      std::vector<double> wall, cpu, pss, pssLater;
      for (const Mapped& m : list) {
        if (m.seconds < 0) continue;
        wall.push_back(m.seconds);
        cpu.push_back(m.treeCpuSeconds);
        pss.push_back(m.treePssMegabytes);
        pssLater.push_back(m.treePssLaterMegabytes);
      }
      if (wall.empty()) {
        std::printf("    %-10s no Save dialog\n", label.c_str());
        continue;
      }
      medians[label] = {median(wall), median(cpu), median(pss), median(pssLater)};
      std::printf("    %-10s %6.3f / %6.3f s   processor %6.3f / %6.3f s   PSS %6.1f / %6.1f MB, 2 s later %6.1f / %6.1f MB\n",
                  label.c_str(), *std::min_element(wall.begin(), wall.end()), median(wall),
                  *std::min_element(cpu.begin(), cpu.end()), median(cpu), *std::min_element(pss.begin(), pss.end()),
                  median(pss), *std::min_element(pssLater.begin(), pssLater.end()), median(pssLater));
    }
    if (medians.count("in-process") == 0) continue;
    const auto& peer = medians.at("in-process");
    for (const auto& [label, m] : medians) {
      if (label == "in-process") continue;
      std::printf("    %-10s medians against in-process: wall %.2fx, processor %.2fx, PSS %.2fx, 2 s later %.2fx\n",
                  label.c_str(), m[0] / peer[0], m[1] / peer[1], m[2] / peer[2], m[3] / peer[3]);
    }
    std::fflush(stdout);
  }
}

// What one run over the hostile file system saw: seconds from the spawn to the first map of
// the wait's progress window, of the Save dialog, and (a closing run) from the close to the
// end; -1 for what never came.
struct HostileRun {
  double window = -1;  // the main window's map: the listing starts with it
  double wait = -1;
  double dialog = -1;
  double close = -1;
};

// Runs hostile_fs SOURCE MOUNT -- PROGRAM /y MOUNT; with `closing`, closes the main window
// once the program waits on the disk (the wait for column values maps, or a second after
// the window when none comes) and times the close. The program is killed at the end.
HostileRun runOnHostileDisk(xcb_connection_t* x, const std::string& program, const std::string& home,
                            const std::string& source, const std::string& mount, double lookupSeconds, bool closing,
                            std::chrono::seconds giveUp, const std::string& listed = {}) {
  HostileRun run;
  const Clock::time_point start = Clock::now();
  pid_t pid = spawnWatchingMaps(x, {FOLIANT_HOSTILE_FS, "--lookup-seconds", std::to_string(lookupSeconds), source,
                                    mount, "--", program, "/y", listed.empty() ? mount : listed}, home);
  if (pid == 0) return run;
  const Clock::time_point deadline = start + giveUp;
  xcb_window_t window = XCB_NONE;
  double windowAt = -1;
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  bool closeSent = false;
  Clock::time_point closedAt;
  while (Clock::now() < deadline) {
    if (closing && closeSent) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) {
        run.close = secondsSince(closedAt);
        pid = 0;
        break;
      }
      ::usleep(1000);
      continue;
    }
    xcb_generic_event_t* event = xcb_poll_for_event(x);
    if (event == nullptr) {
      const bool waitLong = closing && window != XCB_NONE && secondsSince(start) - windowAt >= 1.0;
      if (!waitLong) {
        ::poll(&fd, 1, 10);
        continue;
      }
    } else {
      if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const double at = secondsSince(start);
        const std::string name = map->override_redirect ? std::string() : windowName(x, map->window);
        if (name.find("FoliantPro V2") != std::string::npos && window == XCB_NONE) {
          window = map->window;
          windowAt = at;
          run.window = at;
        } else if (name == "FoliantPro" && run.wait < 0) {
          run.wait = at;
        } else if (name.find("Save") != std::string::npos && run.dialog < 0) {
          run.dialog = at;
        }
      }
      std::free(event);
    }
    if (!closing && run.dialog >= 0) break;
    const bool waiting = run.wait >= 0 || (window != XCB_NONE && secondsSince(start) - windowAt >= 1.0);
    if (closing && window != XCB_NONE && waiting && run.dialog < 0) {
      closedAt = Clock::now();
      askToClose(x, window);
      closeSent = true;
    }
    if (closing && run.dialog >= 0) break;  // too late to close during the wait
  }
  if (pid != 0) {
    ::kill(pid, SIGKILL);  // hostile_fs: its program goes with it
    ::waitpid(pid, nullptr, 0);
  }
  xcb_flush(x);
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
  return run;
}

void measureHostileDisk(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                        const std::string& home, int runs, const std::string& only, int giveUpSeconds) {
  using Writer = std::function<void(const std::string&)>;
  const Writer song = [](const std::string& p) { samples::writeMp3(p, "Song", 200); };
  const Writer paper = [](const std::string& p) { samples::writePdf(p, 2, {{"Title", "Paper"}}); };
  const Writer photo = [](const std::string& p) { samples::writeJpeg(p, 40, 30, {{"Exif.Image.Model", "EOS 5"}}); };
  const Writer letter = [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Letter", 3); };
  const Writer text = [](const std::string& p) { std::ofstream(p) << "content"; };
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, Writer>> entries;  // the hostile ones start with the kind
    double lookupSeconds = 2;
    bool timeTheClose = true;
  };
  // Per kind as many hostile entries as the property readers have threads (7 here), so that
  // blocked files overlap.
  const auto seven = [](const std::string& kind, const std::vector<std::pair<std::string, Writer>>& types) {
    std::vector<std::pair<std::string, Writer>> out;
    for (std::size_t i = 0; i < 7; ++i)
      out.emplace_back(kind + "-" + std::to_string(i) + types[i % types.size()].first, types[i % types.size()].second);
    return out;
  };
  const std::vector<std::pair<std::string, Writer>> types{{".mp3", song}, {".pdf", paper}, {".jpg", photo}, {".docx", letter}};
  std::vector<Case> cases{
      {"block", seven("block", types)},
      {"crawl", seven("crawl", types)},
      {"endless", seven("endless", types)},
      {"grow", seven("grow", types)},
      {"huge", seven("huge", types)},
      {"hang-readdir", {{"hang-readdir/a.txt", text}}},
      {"hang-lookup", {{"hang-lookup/a.txt", text}, {"hang-lookup/b.mp3", song}}},
      {"slow-lookup", {{"slow-lookup/a.txt", text}, {"slow-lookup/b.mp3", song}, {"slow-lookup/c.pdf", paper},
                       {"slow-lookup/d.jpg", photo}}, 0.5},
      // The folder of app_propshelper_x11: one file more than reading threads.
      {"mixed", {{"block.mp3", song}, {"block.docx", letter}, {"crawl.pdf", paper}, {"crawl.jpg", photo},
                 {"endless.jpg", photo}, {"endless.pdf", paper}, {"grow.mp3", song}, {"plain.mp3", song}}},
  };
  // More hung calls in one folder than the listing has workers; a folder that is its own child.
  for (const int count : {5, 8, 50}) {
    Case c{"many-hung-lookups-" + std::to_string(count), {{"plain.mp3", song}}};
    for (int i = 0; i < count; ++i) c.entries.emplace_back("hang-lookup/f" + std::to_string(i) + ".txt", text);
    c.timeTheClose = false;
    cases.push_back(std::move(c));
  }
  for (const int count : {5, 8}) {
    Case c{"many-hung-subfolders-" + std::to_string(count), {{"plain.mp3", song}, {"shelf/b.txt", text}}};
    for (int i = 0; i < count; ++i) c.entries.emplace_back("shelf/hang-readdir-" + std::to_string(i) + "/a.txt", text);
    c.timeTheClose = false;
    cases.push_back(std::move(c));
  }
  cases.push_back({"self-child", {{"self-child/a.txt", text}, {"plain.mp3", song}}, 2, false});
  std::string settings = home + "/.config/FoliantPro/FoliantPro.xml";
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  std::ofstream(settings) << "<?xml version=\"1.0\"?><Configuration><Form1>" << test::everyColumnTicked()
                          << "</Form1></Configuration>";
  std::filesystem::create_directories(home + "/Documents");
  std::printf("\n\"/y\" with every column over the hostile file system (best / median of %d): Save dialog from the\n"
              "start; from the main window's map (the listing's start); from the listing's end (the wait's map, else\n"
              "the plain run's dialog); close to the end\n", runs);
  for (const Case& c : cases) {
    if (c.name.find(only) == std::string::npos) continue;
    // The same entries with names the file system serves plainly.
    const std::string hostile = home + "/hostile-" + c.name, plain = home + "/plain-" + c.name;
    const std::string mount = home + "/mount";
    for (const auto& [relative, write] : c.entries) {
      for (const std::string& folder : {hostile, plain}) {
        const std::string path = folder + "/" + (folder == plain ? "p" + relative : relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        write(path);
      }
    }
    std::filesystem::create_directories(mount);
    std::map<std::string, std::vector<double>> dialog, fromWindow, fromEnd, closes, plainDialog;
    for (int round = 0; round < runs; ++round) {
      for (const auto& [label, program] : programs) {
        const HostileRun base = runOnHostileDisk(x, program, home, plain, mount, c.lookupSeconds, false, std::chrono::seconds(giveUpSeconds));
        const HostileRun run = runOnHostileDisk(x, program, home, hostile, mount, c.lookupSeconds, false, std::chrono::seconds(giveUpSeconds));
        const HostileRun closed = c.timeTheClose ? runOnHostileDisk(x, program, home, hostile, mount, c.lookupSeconds,
                                                                    true, std::chrono::seconds(giveUpSeconds))
                                                 : HostileRun{};
        if (base.dialog >= 0) plainDialog[label].push_back(base.dialog);
        if (run.dialog >= 0) {
          dialog[label].push_back(run.dialog);
          if (run.window >= 0) fromWindow[label].push_back(run.dialog - run.window);
          const double end = run.wait >= 0 ? run.wait : base.dialog;
          if (end >= 0) fromEnd[label].push_back(run.dialog - end);
        }
        if (closed.close >= 0) closes[label].push_back(closed.close);
      }
    }
    for (const auto& [label, program] : programs) {
      std::printf("  %-23s %-6s dialog %-16s from the window %-16s from listing's end %-16s (plain run %-16s) close %s "
                  "(%zu of %d; dialogs %zu of %d)\n",
                  c.name.c_str(), label.c_str(), bestAndMedian(dialog[label]).c_str(), bestAndMedian(fromWindow[label]).c_str(),
                  bestAndMedian(fromEnd[label]).c_str(), bestAndMedian(plainDialog[label]).c_str(), bestAndMedian(closes[label]).c_str(),
                  closes[label].size(), runs, dialog[label].size(), runs);
    }
    std::fflush(stdout);
    std::filesystem::remove_all(hostile);
    std::filesystem::remove_all(plain);
  }
}

// The processes that share the mount namespace of `hostile` (hostile_fs), itself left out.
std::vector<pid_t> processesBeside(pid_t hostile) {
  std::error_code error;
  const auto namespaceOf = [&error](const std::string& pid) {
    return std::filesystem::read_symlink("/proc/" + pid + "/ns/mnt", error).string();
  };
  const std::string own = namespaceOf(std::to_string(hostile));
  std::vector<pid_t> out;
  // Until hostile_fs has a namespace of its own, nothing is beside it.
  if (own.empty() || own == namespaceOf("self")) return out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid != hostile && namespaceOf(name) == own) out.push_back(pid);
  }
  return out;
}

std::string commandName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

double residentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

bool isHelper(pid_t pid) { return commandName(pid).rfind("foliantpro-prop", 0) == 0; }

// The program runs still: neither gone nor a zombie.
bool isRunning(pid_t pid) {
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(statFile, stat);
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] != 'Z';
}

struct DeadShareRun {
  double fromStart = -1;  // the start to the Save dialog's map
  double fromListingEnd = -1;  // the wait's map to the Save dialog's
  unsigned mostHelpers = 0;
  double mostMegabytes = 0;  // resident, summed over the program and its helpers
  int leftAfterExit = -1;  // processes of the program's, 0.5 s after it ended
};

// hostile_fs [--ignore-interrupts] --linger 3 SOURCE MOUNT -- PROGRAM /y MOUNT/FOLDER; closes
// the Save dialog once it maps and watches the program end.
DeadShareRun runOnDeadShare(xcb_connection_t* x, const std::string& program, const std::string& home,
                            const std::string& source, const std::string& mount, const std::string& folder,
                            bool ignoreKills) {
  DeadShareRun run;
  std::vector<std::string> argv{FOLIANT_HOSTILE_FS, "--linger", "3"};
  if (ignoreKills) argv.push_back("--ignore-interrupts");
  for (const std::string& a : {source, mount, std::string("--"), program, std::string("/y"), mount + "/" + folder})
    argv.push_back(a);
  const Clock::time_point start = Clock::now();
  const pid_t pid = spawnWatchingMaps(x, argv, home);
  if (pid == 0) return run;
  const Clock::time_point deadline = start + std::chrono::seconds(900);
  double waitAt = -1, dialogAt = -1;
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  Clock::time_point sampled{};
  pid_t foliant = 0;
  while (Clock::now() < deadline && dialogAt < 0) {
    if (Clock::now() - sampled >= std::chrono::milliseconds(20)) {
      sampled = Clock::now();
      unsigned helpers = 0;
      double megabytes = 0;
      for (const pid_t p : processesBeside(pid)) {
        if (isHelper(p)) ++helpers;
        else if (commandName(p) == "foliantpro") foliant = p;
        else continue;  // a session bus the program started, say
        megabytes += residentMegabytes(p);
      }
      run.mostHelpers = std::max(run.mostHelpers, helpers);
      run.mostMegabytes = std::max(run.mostMegabytes, megabytes);
    }
    xcb_generic_event_t* event = xcb_poll_for_event(x);
    if (event == nullptr) {
      ::poll(&fd, 1, 10);
      continue;
    }
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      const std::string name = map->override_redirect ? std::string() : windowName(x, map->window);
      if (name == "FoliantPro" && waitAt < 0) {
        waitAt = secondsSince(start);
      } else if (name.find("Save") != std::string::npos) {
        dialogAt = secondsSince(start);
        askToClose(x, map->window);
      }
    }
    std::free(event);
  }
  run.fromStart = dialogAt;
  if (dialogAt >= 0 && waitAt >= 0) run.fromListingEnd = dialogAt - waitAt;
  // The dialog closed, the run ends: what of it is left once it has (or 10 s later, a process
  // whose threads are stuck in a share that ignores kills never ends)?
  const Clock::time_point exitBound = Clock::now() + std::chrono::seconds(10);
  while (foliant != 0 && Clock::now() < exitBound && isRunning(foliant)) ::usleep(10000);
  if (dialogAt >= 0 && foliant != 0 && ::kill(pid, 0) == 0) {
    ::usleep(500000);
    std::vector<pid_t> left = processesBeside(pid);
    std::erase_if(left, [](pid_t p) { return !isHelper(p) && commandName(p) != "foliantpro"; });
    run.leftAfterExit = static_cast<int>(left.size());
    if (std::getenv("FOLIANT_BENCH_SHOW_LEFT") != nullptr) {
      for (const pid_t p : left) {
        std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::fprintf(stderr, "left: %s\n", line.substr(0, 60).c_str());
      }
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  xcb_flush(x);
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
  return run;
}

void measureDeadShare(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                      const std::string& home, int runs, const std::string& only, bool beforeAll) {
  using Writer = std::function<void(const std::string&)>;
  const std::vector<std::pair<std::string, Writer>> types{
      {".mp3", [](const std::string& p) { samples::writeMp3(p, "Song", 200); }},
      {".pdf", [](const std::string& p) { samples::writePdf(p, 2, {{"Title", "Paper"}}); }},
      {".jpg", [](const std::string& p) { samples::writeJpeg(p, 40, 30, {{"Exif.Image.Model", "EOS 5"}}); }},
      {".docx", [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Letter", 3); }},
  };
  std::string settings = home + "/.config/FoliantPro/FoliantPro.xml";
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  std::ofstream(settings) << "<?xml version=\"1.0\"?><Configuration><Form1>" << test::everyColumnTicked()
                          << "</Form1></Configuration>";
  std::filesystem::create_directories(home + "/Documents");
  std::printf("\n\"/y\" with every column on a share that stops answering (best / median of %d): the start and the\n"
              "listing's end to the Save dialog; helper processes alive at most; resident MB summed over the\n"
              "program and its helpers at most; processes of the program left 0.5 s after it ended (worst)\n", runs);
  const struct {
    std::string name, folder, prefix;
  } kinds[] = {{"reads block", "files", "block-"}, {"every call hangs", "dies-on-open", ""}};
  for (const auto& kind : kinds) {
    for (const int count : {50, 200, 1000}) {
      for (const bool ignoreKills : {false, true}) {
        const std::string name = kind.name + ", " + std::to_string(count) + (ignoreKills ? ", kills ignored" : ", kills honoured");
        if (name.find(only) == std::string::npos) continue;
        const std::string source = home + "/dead-share", mount = home + "/mount";
        std::filesystem::remove_all(source);
        for (int i = 0; i < count; ++i) {
          const auto& [extension, write] = types[static_cast<std::size_t>(i) % types.size()];
          const std::string path = source + "/" + kind.folder + "/" + kind.prefix + std::to_string(i) + extension;
          std::filesystem::create_directories(std::filesystem::path(path).parent_path());
          write(path);
        }
        std::filesystem::create_directories(mount);
        std::map<std::string, std::vector<double>> fromStart, fromEnd, helpers, megabytes;
        std::map<std::string, int> left;
        for (int round = 0; round < runs; ++round) {
          for (const auto& [label, program] : programs) {
            if (label == "before" && count > 200 && !beforeAll) continue;
            const DeadShareRun run = runOnDeadShare(x, program, home, source, mount, kind.folder, ignoreKills);
            if (run.fromStart >= 0) fromStart[label].push_back(run.fromStart);
            if (run.fromListingEnd >= 0) fromEnd[label].push_back(run.fromListingEnd);
            helpers[label].push_back(run.mostHelpers);
            megabytes[label].push_back(run.mostMegabytes);
            left[label] = std::max(left.count(label) ? left[label] : -1, run.leftAfterExit);
          }
        }
        for (const auto& [label, program] : programs) {
          if (helpers[label].empty()) continue;
          const auto& t = fromEnd[label];
          const auto& h = helpers[label];
          const auto& m = megabytes[label];
          std::printf("  %-38s %-6s from start %s, from listing's end %s (%zu of %zu ended); helpers %.0f / %.0f; "
                      "MB %.0f / %.0f; left %d\n",
                      name.c_str(), label.c_str(), bestAndMedian(fromStart[label]).c_str(),
                      bestAndMedian(t).c_str(),
                      t.size(), h.size(), *std::min_element(h.begin(), h.end()), median(h),
                      *std::min_element(m.begin(), m.end()), median(m), left[label]);
        }
        std::fflush(stdout);
        std::filesystem::remove_all(source);
      }
    }
  }
}

// "/y" over a share that stopped answering (every lookup inside its folder hangs) met by the
// window's thread: a link to the share beside the listed folder, a folder on it reached
// through the folder tree, the folder last saved to on it. Seconds from the start to the
// mapped main window and to the mapped Save dialog ("never" within 40 s).
void measureWindowShare(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
                        const std::string& home, int runs) {
  const std::string source = home + "/share-source", mount = home + "/share";
  const std::string dead = mount + "/hang-lookup/sub";
  std::filesystem::create_directories(source + "/hang-lookup/sub");
  std::filesystem::create_directories(source + "/hang-readdir/sub");
  std::ofstream(source + "/hang-readdir/sub/a.txt") << "content";
  std::filesystem::create_directories(mount);
  for (const std::string& folder : {home + "/beside/Music", home + "/elsewhere/Music"}) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/song.txt") << "la";
  }
  std::filesystem::create_directories(home + "/Documents");
  std::filesystem::create_symlink(dead, home + "/beside/dead-share");
  const std::string settings = home + "/.config/FoliantPro/FoliantPro.xml";
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  struct Case {
    const char* name;
    std::string listed;
    std::string settings;
  };
  const std::vector<Case> cases{
      {"plain", home + "/elsewhere/Music", ""},
      {"link beside", home + "/beside/Music", ""},
      {"tree to dead", mount + "/hang-readdir/sub", ""},
      {"last save dead", home + "/elsewhere/Music", "<DlgSave><InitialDir>" + dead + "</InitialDir></DlgSave>"},
  };
  std::printf("\n\"/y\" beside or on a share that stopped answering (best / median of %d): main window and Save "
              "dialog mapped, from the start\n", runs);
  for (const Case& c : cases) {
    std::ofstream(settings) << "<?xml version=\"1.0\"?><Configuration>" << c.settings << "</Configuration>";
    std::map<std::string, std::vector<double>> windows, dialogs;
    for (int round = 0; round < runs; ++round) {
      for (const auto& [label, program] : programs) {
        const HostileRun run = runOnHostileDisk(x, program, home, source, mount, 2, false, std::chrono::seconds(40), c.listed);
        if (run.window >= 0) windows[label].push_back(run.window);
        if (run.dialog >= 0) dialogs[label].push_back(run.dialog);
      }
    }
    for (const auto& [label, program] : programs) {
      std::printf("  %-15s %-6s window %-16s (%zu of %d)  Save dialog %-16s (%zu of %d)\n", c.name, label.c_str(),
                  bestAndMedian(windows[label]).c_str(), windows[label].size(), runs, bestAndMedian(dialogs[label]).c_str(),
                  dialogs[label].size(), runs);
    }
    std::fflush(stdout);
  }
}

} // namespace
} // namespace foliant::bench

int main(int argc, char** argv) {
  using namespace foliant::bench;
  std::map<std::string, std::string> programs{{"after", FOLIANT_BUILT_PROGRAM}};
  int runs = 5;
  bool costlyOnly = false;
  bool closeBusy = false;
  bool hostileDisk = false;
  int giveUpSeconds = 120;  // with --hostile-disk: a run that never reaches its dialog
  bool deadShare = false;
  bool windowShare = false;
  bool beforeAll = false;
  bool propertyHelpers = false;
  std::string only;  // with --costly-files: the files whose names hold it
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--before" && i + 1 < argc) programs["before"] = argv[++i];
    else if (a == "--program" && i + 1 < argc) programs["after"] = argv[++i];
    else if (a == "--also" && i + 2 < argc) {
      programs[argv[i + 1]] = argv[i + 2];
      i += 2;
    }
    else if (a == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (a == "--costly-files") costlyOnly = true;
    else if (a == "--close-busy") closeBusy = true;
    else if (a == "--hostile-disk") hostileDisk = true;
    else if (a == "--dead-share") deadShare = true;
    else if (a == "--window-share") windowShare = true;
    else if (a == "--before-all") beforeAll = true;
    else if (a == "--property-helpers") propertyHelpers = true;
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--give-up" && i + 1 < argc) giveUpSeconds = std::atoi(argv[++i]);
    else rest.push_back(a);
  }
  const std::string tree = rest.size() > 0 ? rest[0] : "/tmp/foliant-bench-tree-plain";
  const std::string files = rest.size() > 1 ? rest[1] : "200000";
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "bench_startup: no DISPLAY; run it under tests/tools/with-xvfb.sh\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "bench_startup: cannot connect to the X server\n");
    return 2;
  }
  char homeTemplate[] = "/tmp/foliant-startup-home-XXXXXX";
  const std::string home = ::mkdtemp(homeTemplate);
  // A mode of its own measures and ends the run.
  std::function<void()> mode;
  if (deadShare) mode = [&] { measureDeadShare(x, programs, home, runs, only, beforeAll); };
  else if (windowShare) mode = [&] { measureWindowShare(x, programs, home, runs); };
  else if (propertyHelpers) mode = [&] { measurePropertyHelpers(x, programs, home, runs, only); };
  else if (hostileDisk) mode = [&] { measureHostileDisk(x, programs, home, runs, only, giveUpSeconds); };
  else if (closeBusy) mode = [&] { measureCloseWhileReadersAreBusy(x, programs, home, runs); };
  else if (costlyOnly) mode = [&] { measureCostlyFiles(x, programs, home, runs, only); };
  if (mode) {
    mode();
    std::filesystem::remove_all(home);
    return 0;
  }
  // A tree given that exists is taken as it is (a single folder of many files too).
  if (!std::filesystem::is_directory(tree) && !ensureTree(tree, files, false)) return 1;

  std::map<std::string, Series> window, dialog;
  Series bare;
  std::vector<double> find, findCpu;
  timeFind(tree);  // warms the tree's metadata for everyone
  for (int round = 0; round < runs; ++round) {
    const RunTimes found = findTimes(tree);
    find.push_back(found.wall);
    findCpu.push_back(found.cpu);
    for (const auto& [label, program] : programs) {
      window[label].add(timeToMappedWindow(x, {program}, home, "FoliantPro V2"));
    }
    for (const auto& [label, program] : programs) {
      dialog[label].add(timeToMappedWindow(x, {program, "/y", tree}, home, "Save"));
    }
    bare.add(timeToMappedWindow(x, {FOLIANT_BARE_SAVE_DIALOG, tree}, home, "Save"));
  }
  // The processor time to the dialog against find's tells how the two fare on a machine
  // whose processors are all busy with other work, where the clock's ratio grows with it.
  const double findCpuBest = *std::min_element(findCpu.begin(), findCpu.end());
  std::printf("find over %s: best %.3f s, median %.3f s; processor time best %.3f s, median %.3f s\n", tree.c_str(),
              *std::min_element(find.begin(), find.end()), median(find), findCpuBest, median(findCpu));
  std::printf("Qt's bare Save dialog: best %.3f s, median %.3f s (%zu of %d runs); processor time best %.3f s, "
              "median %.3f s\n",
              bare.best(), median(bare.seconds), bare.seconds.size(), runs, bare.bestCpu(), median(bare.cpuSeconds));
  for (const auto& [label, program] : programs) {
    const Series& w = window[label];
    const Series& d = dialog[label];
    std::printf("%-6s %s\n", label.c_str(), program.c_str());
    std::printf("  window mapped:        best %.3f s, median %.3f s (%zu of %d runs), %zu shared libraries at the window\n",
                w.best(), median(w.seconds), w.seconds.size(), runs, w.libraries);
    std::printf("  /y Save dialog mapped: best %.3f s, median %.3f s (%zu of %d runs) = %.2fx find's best, "
                "median %.2fx find's median\n",
                d.best(), median(d.seconds), d.seconds.size(), runs, d.best() / *std::min_element(find.begin(), find.end()),
                median(d.seconds) / median(find));
    std::printf("                         processor time by then best %.3f s, median %.3f s = %.2fx find's best; "
                "%zu shared libraries at the dialog\n",
                d.bestCpu(), median(d.cpuSeconds), d.bestCpu() / findCpuBest, d.libraries);
    std::printf("                         best %+.3f s, median %+.3f s against the bare dialog; processor time "
                "best %+.3f s, median %+.3f s\n",
                d.best() - bare.best(), median(d.seconds) - median(bare.seconds), d.bestCpu() - bare.bestCpu(),
                median(d.cpuSeconds) - median(bare.cpuSeconds));
  }
  std::filesystem::remove_all(home);
  xcb_disconnect(x);
  return 0;
}
