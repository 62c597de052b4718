/*
 * Reads the globs2 files of several MIME folders into lookup tables and answers type questions
 * from file names alone. Each globs2 line lands in one of three places: whole literal names,
 * "*.ext" suffixes (a case-sensitive map and a folded one), or a list of remaining globs, each
 * with a plain substring to test before fnmatch runs. typeForName asks those tables in that order.
 * comment reads a type's XML file only on first request and caches the answer under a mutex.
 * perceivedType maps a type string to a coarse category by its media and subtype.
 */
#include "platform/props/TMimeDatabase.h"

#include "platform/os/OutsideFile.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include <pugixml.hpp>

namespace foliant {
namespace {

// Folds ASCII letters only; bytes from 0x80 up stay as they are, so a UTF-8 name folds just its
// ASCII part.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A pattern without any of these characters is stored and matched as a literal name.
bool hasGlobChars(std::string_view text) { return text.find_first_of("*?[") != std::string_view::npos; }

// The longest run of plain characters in a glob ("readme*": "readme", "*.[1-9]": "."). Empty
// when the glob has escapes, characters beyond ASCII (whose case folding fnmatch does its own
// way) or a bracket that does not close.
std::string longestPlainRun(std::string_view pattern) {
  // best views into pattern and is copied only on return. "*.[1-9]": '*' closes an empty run, '.'
  // runs from 1 to 2, '[' closes ".", the bracket ends at 6, the final run is empty, giving ".".
  std::string_view best;
  std::size_t runStart = 0;
  std::size_t i = 0;
  const auto endRun = [&](std::size_t end) {
    if (end - runStart > best.size()) best = pattern.substr(runStart, end - runStart);
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    // An empty result turns the prefilter off, which costs speed but never drops a match.
    if (c == '\\' || static_cast<unsigned char>(c) >= 0x80) return {};
    if (c == '*' || c == '?') {
      endRun(i);
      runStart = ++i;
    } else if (c == '[') {
      endRun(i);
      std::size_t close = i + 1;
      // "[!]a]" is one bracket: after '!' and the leading ']' are skipped, the search finds the
      // ']' at index 4.
      if (close < pattern.size() && (pattern[close] == '!' || pattern[close] == '^')) ++close;
      if (close < pattern.size() && pattern[close] == ']') ++close;  // a leading ']' is a member
      close = pattern.find(']', close);
      if (close == std::string_view::npos) return {};
      runStart = i = close + 1;
    } else {
      ++i;
    }
  }
  endRun(pattern.size());
  return std::string(best);
}

// Empty segments are dropped: "a::b" gives {"a", "b"}. An unset or empty variable uses fallback.
std::vector<std::string> splitPathList(const char* value, const char* fallback) {
  std::vector<std::string> out;
  std::string list = (value != nullptr && *value != '\0') ? value : fallback;
  std::size_t start = 0;
  // Running while start equals size takes the last segment; "a:" ends with start at 3.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

} // namespace

TMimeDatabase::TMimeDatabase(std::vector<std::string> mimeDirs) : m_dirs(std::move(mimeDirs)) {
  for (const std::string& dir : m_dirs) {
    // The shared database's list is a few hundred kilobytes; a user's own may be anything.
    constexpr std::uint64_t kMaxGlobsBytes = std::uint64_t{64} << 20;
    // A folder without globs2, or with one over the limit, adds nothing and the rest are still
    // read.
    try {
      addGlobs(readOutsideFile(dir + "/globs2", kMaxGlobsBytes));
    } catch (const OutsideFileError&) {
    }
  }
}

const TMimeDatabase& TMimeDatabase::system() {
  // Built once, on the first call; later calls share it.
  static const TMimeDatabase db = [] {
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    // The user's folder comes first, so its lines win weight ties over shared ones.
    if (home != nullptr && *home != '\0') {
      dirs.push_back(std::string(home) + "/mime");
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
      dirs.push_back(std::string(h) + "/.local/share/mime");
    }
    for (const std::string& d : splitPathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
      dirs.push_back(d + "/mime");
    }
    return TMimeDatabase(std::move(dirs));
  }();
  return db;
}

void TMimeDatabase::offer(Match& match, int weight, std::string_view type) {
  // Strictly greater: at equal weight the first type offered keeps the entry, which is how earlier
  // lines and folders win ties.
  if (weight > match.weight) {
    match.weight = weight;
    match.type = std::string(type);
  }
}

void TMimeDatabase::addGlobs(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // The last line may lack a newline; end then stops at the text's size.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    // weight:type:glob[:flags[:...]]
    const std::size_t c1 = line.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    // A weight that is not a number reads as 0.
    const int weight = std::atoi(std::string(line.substr(0, c1)).c_str());
    const std::string_view type = line.substr(c1 + 1, c2 - c1 - 1);
    std::string_view pattern = line.substr(c2 + 1);
    std::string_view flags;
    if (const std::size_t c3 = pattern.find(':'); c3 != std::string_view::npos) {
      flags = pattern.substr(c3 + 1);
      pattern = pattern.substr(0, c3);
    }
    if (type.empty() || pattern.empty() || type == "__NOGLOBS__") continue;
    // Only the first field after the pattern is searched for "cs".
    const bool cs = flags.substr(0, flags.find(':')).find("cs") != std::string_view::npos;
    if (!hasGlobChars(pattern)) {
      offer(m_literals[cs ? std::string(pattern) : folded(pattern)], weight, type);
    } else if (pattern.size() > 2 && pattern[0] == '*' && pattern[1] == '.' && !hasGlobChars(pattern.substr(1))) {
      if (cs) {
        offer(m_suffixesCase[std::string(pattern.substr(1))], weight, type);
      } else {
        offer(m_suffixes[folded(pattern.substr(1))], weight, type);
      }
    } else {
      const std::string plain = longestPlainRun(pattern);
      // mustHold is folded like the name it will be searched in when the glob ignores case.
      m_globs.push_back({weight, std::string(type), std::string(pattern), cs, cs ? plain : folded(plain)});
    }
  }
}

std::string TMimeDatabase::typeForEntry(std::uint32_t mode, std::string_view fileName) const {
  // Mode 0 has no file-type bits and reaches the default, as a regular file does.
  switch (mode & S_IFMT) {
    case S_IFDIR: return "inode/directory";
    case S_IFLNK: return "inode/symlink";
    case S_IFIFO: return "inode/fifo";
    case S_IFSOCK: return "inode/socket";
    case S_IFCHR: return "inode/chardevice";
    case S_IFBLK: return "inode/blockdevice";
    default: return typeForName(fileName);
  }
}

std::string TMimeDatabase::typeForName(std::string_view name) const {
  if (name.empty()) return {};
  const std::string lowerText = folded(name);
  const std::string_view lower = lowerText;
  // Case-sensitive literals are stored as written and the rest folded, so both the raw and the
  // folded name are tried.
  if (auto it = m_literals.find(name); it != m_literals.end()) return it->second.type;
  if (auto it = m_literals.find(lower); it != m_literals.end()) return it->second.type;
  // The first dot from the left gives the longest suffix.
  for (std::size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    const Match* best = nullptr;
    if (auto it = m_suffixesCase.find(name.substr(dot)); it != m_suffixesCase.end()) best = &it->second;
    if (auto it = m_suffixes.find(lower.substr(dot)); it != m_suffixes.end()) {
      if (best == nullptr || it->second.weight > best->weight) best = &it->second;
    }
    if (best != nullptr) return best->type;
  }
  const Glob* best = nullptr;
  const std::string nameText(name);
  for (const Glob& g : m_globs) {
    // Globs no heavier than the current best are skipped, so among equal weights the earliest glob
    // wins.
    if (best != nullptr && g.weight <= best->weight) continue;
    // An empty mustHold is found at 0 and never skips a glob.
    if ((g.caseSensitive ? name : lower).find(g.mustHold) == std::string_view::npos) continue;
    if (fnmatch(g.pattern.c_str(), nameText.c_str(), g.caseSensitive ? 0 : FNM_CASEFOLD) == 0) best = &g;
  }
  return best != nullptr ? best->type : std::string();
}

std::string TMimeDatabase::comment(const std::string& mimeType) const {
  // A type holding ".." is refused, since the type is joined into a file path.
  if (mimeType.empty() || mimeType.find("..") != std::string::npos) return {};
  std::lock_guard lock(m_commentLock);
  // Empty answers are cached too, so a type without a description is not looked up again.
  if (auto it = m_comments.find(mimeType); it != m_comments.end()) return it->second;
  std::string text;
  for (const std::string& dir : m_dirs) {
    pugi::xml_document doc;
    if (!doc.load_file((dir + "/" + mimeType + ".xml").c_str())) continue;
    for (const pugi::xml_node c : doc.child("mime-type").children("comment")) {
      // Only the comment without xml:lang is taken; localized ones are passed over.
      if (c.attribute("xml:lang").empty()) {
        text = c.text().get();
        break;
      }
    }
    if (!text.empty()) break;
  }
  m_comments.emplace(mimeType, text);
  return text;
}

std::string TMimeDatabase::perceivedType(std::string_view type) {
  // Without a '/', media is the whole string and sub is empty.
  const std::string_view media = type.substr(0, type.find('/'));
  const std::string_view sub = type.find('/') == std::string_view::npos ? std::string_view() : type.substr(type.find('/') + 1);
  if (media == "text") return "Text";
  if (media == "image") return "Image";
  if (media == "audio") return "Audio";
  if (media == "video") return "Video";
  if (media != "application") return {};
  static constexpr std::string_view kCompressed[] = {
      "zip", "gzip", "x-tar", "x-compressed-tar", "x-bzip", "x-bzip2", "x-bzip-compressed-tar", "x-xz",
      "x-xz-compressed-tar", "x-7z-compressed", "vnd.rar", "x-rar", "x-lzma", "zstd", "x-zstd-compressed-tar", "x-cpio"};
  for (const auto c : kCompressed) {
    if (sub == c) return "Compressed";
  }
  // Prefix tests cover whole families, such as every OpenDocument and Office Open XML subtype.
  if (sub == "pdf" || sub == "msword" || sub == "vnd.ms-excel" || sub == "vnd.ms-powerpoint" || sub == "rtf" ||
      sub.starts_with("vnd.oasis.opendocument.") || sub.starts_with("vnd.openxmlformats-officedocument.")) {
    return "Document";
  }
  if (sub == "x-executable" || sub == "x-sharedlib" || sub == "x-pie-executable" || sub == "x-msdownload" ||
      sub == "x-ms-dos-executable" || sub == "x-shellscript") {
    return "Application";
  }
  return {};
}

} // namespace foliant
