#include "platform/os/ShellOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "platform/base/ThreadStart.h"
#include <unistd.h>
#include <vector>

extern char** environ;

namespace foliant {
namespace {

// "scheme:" with a scheme of two letters or more (one letter would be a drive).
bool isUrl(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
                             (i > 0 && ((text[i] >= '0' && text[i] <= '9') || text[i] == '+' || text[i] == '-' ||
                                        text[i] == '.'))))
    ++i;
  return i >= 2 && i < text.size() && text[i] == ':';
}

int codeForSpawnError(int err) {
  switch (err) {
  case ENOENT:
    return kShellOpenNoAssociation;
  case EACCES:
  case EPERM:
    return kShellOpenAccessDenied;
  default:
    return kShellOpenOutOfResources;
  }
}

// The opener may run as long as the program it starts: reap it on a thread of its own,
// so that it leaves no zombie behind, and tell of a failure status once it ends. An opener
// ended by a signal was stopped on purpose: nothing to tell.
void reapInBackground(pid_t pid, ShellOpenFailure onFailure) {
  // Without a thread the opener stays a zombie until the program ends, its status untold.
  auto reaper = tryStartThread([pid, onFailure = std::move(onFailure)] {
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0 && onFailure)
      onFailure(ShellOpenExitCode(WEXITSTATUS(status)));
  });
  if (reaper)
    reaper->detach();
}

} // namespace

int OpenWithShell(const std::string& fileName, const std::string& folder, ShellOpenFailure onFailure) {
  if (fileName.empty())
    return kShellOpenFileNotFound;
  struct stat info {};
  if (!folder.empty() && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    return kShellOpenPathNotFound;

  std::string target = fileName;
  if (!isUrl(fileName)) {
    // An absolute path also keeps a name such as "-v" from being read as an option.
    std::filesystem::path path(fileName);
    if (path.is_relative()) {
      std::error_code error;
      path = folder.empty() ? std::filesystem::absolute(path, error) : std::filesystem::path(folder) / path;
    }
    target = path.string();
    if (::stat(target.c_str(), &info) != 0)
      return errno == EACCES ? kShellOpenAccessDenied : kShellOpenFileNotFound;
  }

  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0)
    return kShellOpenOutOfResources;
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!folder.empty())
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  std::string program = "xdg-open";
  std::vector<char*> argv {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0)
    return codeForSpawnError(err);
  reapInBackground(pid, std::move(onFailure));
  return kShellOpenStarted;
}

int ShellOpenExitCode(int exitStatus) {
  // xdg-open: 1 bad arguments, 2 the file does not exist, 3 no program (or tool) for the
  // job, 4 the program failed.
  switch (exitStatus) {
  case 0:
    return kShellOpenStarted;
  case 2:
    return kShellOpenFileNotFound;
  case 3:
    return kShellOpenNoAssociation;
  default:
    return kShellOpenActionFailed;
  }
}

std::string ShellOpenErrorText(int code) {
  switch (code) {
  case kShellOpenFileNotFound:
    return "The system cannot find the file specified.";
  case kShellOpenPathNotFound:
    return "The system cannot find the path specified.";
  case kShellOpenAccessDenied:
    return "Access is denied.";
  case kShellOpenNoAssociation:
    return "No program is set up to open this file.";
  case kShellOpenActionFailed:
    return "The program that opens this file reported a failure.";
  case kShellOpenOutOfResources:
    return "The operating system is out of memory or resources.";
  default:
    return code > 32 ? "The operation completed successfully." : "The file could not be opened.";
  }
}

} // namespace foliant
