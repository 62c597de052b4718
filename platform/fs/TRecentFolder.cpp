#include "platform/fs/TRecentFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <pugixml.hpp>

#include "platform/base/TimeNs.h"
#include "platform/fs/FileNameText.h"
#include "platform/fs/UserPlaces.h"
#include "platform/os/OutsideFile.h"
#include "platform/os/XdgFolders.h"

namespace foliant {

namespace {

// Desktops keep a few hundred bookmarks, some hundred kilobytes.
constexpr std::uint64_t kMaxBookmarkFileBytes = 64u << 20;

}  // namespace

std::vector<TShellItem> TRecentFolder::items(const std::string& xbelPath) {
  std::string bytes;
  try {
    bytes = readOutsideFile(xbelPath, kMaxBookmarkFileBytes);
  } catch (const OutsideFileError& error) {
    if (error.isMissing()) return {};
    throw TRecentFolderError("Cannot read the recent files list \"" + decodeFileName(xbelPath) +
                             "\": " + error.reason());
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    throw TRecentFolderError("Cannot read the recent files list \"" + decodeFileName(xbelPath) +
                             "\": " + parsed.description() + " (offset " +
                             std::to_string(parsed.offset) + ")");
  }
  std::vector<TShellItem> items;
  for (const pugi::xml_node bookmark : doc.child("xbel").children("bookmark")) {
    const std::string href = bookmark.attribute("href").as_string();
    if (href.rfind("file://", 0) != 0) continue;
    std::string path = percentDecode(std::string_view(href).substr(7));
    if (path.empty() || path.front() != '/') {
      path = path.substr(std::min(path.find('/'), path.size()));  // file://host/path
    }
    if (path.empty()) continue;
    TShellItem item;
    item.path = path;
    item.name = path.substr(path.find_last_of('/') + 1);
    // For "/a/b" the name is "b" and the location "/a". For "/b" the last "/" is at 0, which is
    // raised to a length of 1, so the location is "/".
    item.location = path.substr(0, std::max<std::size_t>(path.find_last_of('/'), 1));
    // "2024-01-31T10:20:30Z"; a date that cannot be read or shown gives 0.
    item.modifiedNs = nsFromIsoDateTime(bookmark.attribute("modified").as_string(), true).value_or(0);
    struct stat target {};
    // A path that stat cannot reach is still listed, as no folder and with no size set here.
    if (stat(path.c_str(), &target) == 0) {
      item.folder = S_ISDIR(target.st_mode);
      if (!item.folder) item.size = static_cast<std::int64_t>(target.st_size);
    }
    item.type = item.folder ? "Folder" : "Recent file";
    items.push_back(std::move(item));
  }
  // stable_sort keeps the file's own order among bookmarks with equal times, including every one
  // whose date gave 0.
  std::stable_sort(items.begin(), items.end(), [](const TShellItem& a, const TShellItem& b) {
    return a.modifiedNs > b.modifiedNs;
  });
  return items;
}

std::vector<TShellItem> TRecentFolder::currentItems() {
  return items((xdgDataHome() / "recently-used.xbel").string());
}

} // namespace foliant
