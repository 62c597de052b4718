// Start-up as the user waits for it: the built foliantpro started as a new process (from
// the shell's point of view: posix_spawn, a fresh home), timed until the X server maps its
// main window, and for "foliantpro /y TREE" until it maps the Save dialog, each against
// find(1) on the same tree in the same round. Rounds interleave every program and find, so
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
// With --hostile-disk: instead, "/y" with every column ticked of a folder served by the
// misbehaving file system of the tests (tests/tools/hostile-fs; root), one folder per kind:
// files whose reads block, crawl, never end or grow, sizes of 2^62 bytes, a folder whose
// reading or lookups hang or crawl. For each: from the start and from the listing's end (the
// map of the wait for column values, else the same folder's run served plainly) to the
// mapped Save dialog; and a second run closed (WM_DELETE_WINDOW) while it waits on the disk,
// from the close to the program's end.
//
// With --dead-share: instead, "/y" beside or on a share that stopped answering (hostile-fs,
// root) where the window itself meets it: a link to the share beside the listed folder, a
// folder on it reached through the folder tree, the folder last saved to on it; from the
// start to the mapped main window and to the mapped Save dialog, beside the same run of a
// folder that meets no share.
//
// usage: bench_startup [--before PROGRAM] [--program PROGRAM] [--runs N] [--costly-files [--only PART] | --close-busy | --hostile-disk [--only PART] | --dead-share] [TREE [FILES]]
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
#include <vector>

#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/TickedColumns.h"

extern char** environ;

namespace foliant::bench {
namespace {

struct Mapped {
  double seconds = -1;  // from the spawn to the map; -1 when it never came
  double cpuSeconds = -1;  // the processor time the process had used by the map, all threads
  std::size_t libraries = 0;
  double peakMegabytes = 0;  // the process's resident high-water mark at the map
};

double peakMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(text.substr(nameEnd + 1));
  // After the name: the state, then ten fields before the user and system times.
  std::string field;
  for (int i = 0; i < 11; ++i) fields >> field;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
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

// This process's environment with `home` as the home and the XDG folders below it.
std::vector<std::string> environmentWithHome(const std::string& home) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_", 4) != 0) envText.emplace_back(*e);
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
pid_t spawnWatchingMaps(xcb_connection_t* x, const std::vector<std::string>& argv, const std::string& home) {
  const std::vector<std::string> envText = environmentWithHome(home);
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
// (any window for an empty title); then kills it.
Mapped timeToMappedWindow(xcb_connection_t* x, const std::vector<std::string>& argv, const std::string& home,
                          const std::string& title) {
  Mapped result;
  const Clock::time_point start = Clock::now();
  const pid_t pid = spawnWatchingMaps(x, argv, home);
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
      }
    }
    std::free(event);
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

// What one run over the hostile file system saw: seconds from the spawn to the first map of
// the wait's progress window, of the Save dialog, and (a closing run) from the close to the
// end; -1 for what never came.
struct HostileRun {
  double window = -1;
  double wait = -1;
  double dialog = -1;
  double close = -1;
};

// Runs hostile_fs SOURCE MOUNT -- PROGRAM /y MOUNT; with `closing`, closes the main window
// once the program waits on the disk (the wait for column values maps, or a second after
// the window when none comes) and times the close. The program is killed at the end.
HostileRun runOnHostileDisk(xcb_connection_t* x, const std::string& program, const std::string& home,
                            const std::string& source, const std::string& mount, double lookupSeconds, bool closing,
                            const std::string& listed = {}, std::chrono::seconds giveUp = std::chrono::seconds(120)) {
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
                        const std::string& home, int runs, const std::string& only) {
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
  std::string settings = home + "/.config/FoliantPro/FoliantPro.xml";
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  std::ofstream(settings) << "<?xml version=\"1.0\"?><Configuration><Form1>" << test::everyColumnTicked()
                          << "</Form1></Configuration>";
  std::filesystem::create_directories(home + "/Documents");
  std::printf("\n\"/y\" with every column over the hostile file system (best / median of %d): Save dialog from the\n"
              "start; from the listing's end (the wait's map, else the plain run's dialog); close to the end\n", runs);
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
    std::map<std::string, std::vector<double>> dialog, fromEnd, closes, plainDialog;
    for (int round = 0; round < runs; ++round) {
      for (const auto& [label, program] : programs) {
        const HostileRun base = runOnHostileDisk(x, program, home, plain, mount, c.lookupSeconds, false);
        const HostileRun run = runOnHostileDisk(x, program, home, hostile, mount, c.lookupSeconds, false);
        const HostileRun closed = runOnHostileDisk(x, program, home, hostile, mount, c.lookupSeconds, true);
        if (base.dialog >= 0) plainDialog[label].push_back(base.dialog);
        if (run.dialog >= 0) {
          dialog[label].push_back(run.dialog);
          const double end = run.wait >= 0 ? run.wait : base.dialog;
          if (end >= 0) fromEnd[label].push_back(run.dialog - end);
        }
        if (closed.close >= 0) closes[label].push_back(closed.close);
      }
    }
    const auto both = [](const std::vector<double>& v) {
      char text[64];
      if (v.empty()) return std::string("never");
      std::snprintf(text, sizeof text, "%.2f / %.2f s", *std::min_element(v.begin(), v.end()), median(v));
      return std::string(text);
    };
    for (const auto& [label, program] : programs) {
      std::printf("  %-13s %-6s dialog %-16s from listing's end %-16s (plain run %-16s) close %s (%zu of %d)\n",
                  c.name.c_str(), label.c_str(), both(dialog[label]).c_str(), both(fromEnd[label]).c_str(),
                  both(plainDialog[label]).c_str(), both(closes[label]).c_str(), closes[label].size(), runs);
    }
    std::fflush(stdout);
    std::filesystem::remove_all(hostile);
    std::filesystem::remove_all(plain);
  }
}

// "/y" over a share that stopped answering (every lookup inside its folder hangs) met by the
// window's thread: a link to the share beside the listed folder, a folder on it reached
// through the folder tree, the folder last saved to on it. Seconds from the start to the
// mapped main window and to the mapped Save dialog ("never" within 40 s).
void measureDeadShare(xcb_connection_t* x, const std::map<std::string, std::string>& programs,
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
        const HostileRun run = runOnHostileDisk(x, program, home, source, mount, 2, false, c.listed, std::chrono::seconds(40));
        if (run.window >= 0) windows[label].push_back(run.window);
        if (run.dialog >= 0) dialogs[label].push_back(run.dialog);
      }
    }
    const auto both = [](const std::vector<double>& v) {
      char text[64];
      if (v.empty()) return std::string("never");
      std::snprintf(text, sizeof text, "%.2f / %.2f s", *std::min_element(v.begin(), v.end()), median(v));
      return std::string(text);
    };
    for (const auto& [label, program] : programs) {
      std::printf("  %-15s %-6s window %-16s (%zu of %d)  Save dialog %-16s (%zu of %d)\n", c.name, label.c_str(),
                  both(windows[label]).c_str(), windows[label].size(), runs, both(dialogs[label]).c_str(),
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
  bool deadShare = false;
  std::string only;  // with --costly-files: the files whose names hold it
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--before" && i + 1 < argc) programs["before"] = argv[++i];
    else if (a == "--program" && i + 1 < argc) programs["after"] = argv[++i];
    else if (a == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (a == "--costly-files") costlyOnly = true;
    else if (a == "--close-busy") closeBusy = true;
    else if (a == "--hostile-disk") hostileDisk = true;
    else if (a == "--dead-share") deadShare = true;
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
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
  if (deadShare) {
    measureDeadShare(x, programs, home, runs);
    std::filesystem::remove_all(home);
    return 0;
  }
  if (hostileDisk) {
    measureHostileDisk(x, programs, home, runs, only);
    std::filesystem::remove_all(home);
    return 0;
  }
  if (closeBusy) {
    measureCloseWhileReadersAreBusy(x, programs, home, runs);
    std::filesystem::remove_all(home);
    return 0;
  }
  if (costlyOnly) {
    measureCostlyFiles(x, programs, home, runs, only);
    std::filesystem::remove_all(home);
    return 0;
  }
  // A tree given that exists is taken as it is (a single folder of many files too).
  if (!std::filesystem::is_directory(tree) && !ensureTree(tree, files, false)) return 1;

  std::map<std::string, Series> window, dialog;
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
  }
  // The processor time to the dialog against find's tells how the two fare on a machine
  // whose processors are all busy with other work, where the clock's ratio grows with it.
  const double findCpuBest = *std::min_element(findCpu.begin(), findCpu.end());
  std::printf("find over %s: best %.3f s, median %.3f s; processor time best %.3f s, median %.3f s\n", tree.c_str(),
              *std::min_element(find.begin(), find.end()), median(find), findCpuBest, median(findCpu));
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
  }
  std::filesystem::remove_all(home);
  xcb_disconnect(x);
  return 0;
}
