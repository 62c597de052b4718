#pragma once
// The shared MIME-info database, by file name only (no content is read): globs2 for the
// type, the type's own XML file for its description. Thread-safe after construction.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TMimeDatabase {
public:
  // Reads "<dir>/globs2" of every folder given; earlier folders win on equal weight.
  explicit TMimeDatabase(std::vector<std::string> mimeDirs);
  // The database of $XDG_DATA_HOME and $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
  static const TMimeDatabase& system();

  // Adds one globs2 text (for tests and for each file read).
  void addGlobs(std::string_view globs2Text);

  // The MIME type for a file name (no folders in it); "" when no glob matches.
  // Follows the shared-mime-info order: literal names, then the longest "*.ext" suffix,
  // then other globs; the highest weight within each.
  [[nodiscard]] std::string typeForName(std::string_view fileName) const;
  // The MIME type of a directory entry by what it is (`mode` as st_mode): a folder, link,
  // FIFO, socket or device takes its "inode/" type whatever its name says; a regular file
  // (or an unknown kind, mode 0) is typed by its name.
  [[nodiscard]] std::string typeForEntry(std::uint32_t mode, std::string_view fileName) const;
  // The English description ("MP3 audio"); "" when the type has none.
  [[nodiscard]] std::string comment(const std::string& mimeType) const;
  // The Windows perceived type ("Audio", "Image", "Document", ...); "" when none fits.
  [[nodiscard]] static std::string perceivedType(std::string_view mimeType);

private:
  struct Match {
    int weight = -1;
    std::string type;
  };
  struct Glob {
    int weight;
    std::string type;
    std::string pattern;
    bool caseSensitive;
    // Plain characters every matching name holds (folded unless case-sensitive): a name
    // without them is passed over without running the pattern. Empty: no such test.
    std::string mustHold;
  };
  // Looked up by string_view: a list of 10^5 names asks without building keys.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using MatchMap = std::unordered_map<std::string, Match, TextHash, std::equal_to<>>;
  static void offer(Match& match, int weight, std::string_view type);

  std::vector<std::string> m_dirs;
  MatchMap m_literals;      // folded unless case-sensitive
  MatchMap m_suffixes;      // ".ext", folded
  MatchMap m_suffixesCase;  // ".C", as written
  std::vector<Glob> m_globs;
  mutable std::mutex m_commentLock;
  mutable std::unordered_map<std::string, std::string> m_comments;
};

} // namespace foliant
