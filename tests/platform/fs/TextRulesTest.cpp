#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/fs/FileNameText.h"
#include "platform/fs/TFileMask.h"
#include "platform/fs/TSearchOptions.h"

namespace foliant {
namespace {

TEST(FileNameText, EachByteThatIsNoUtf8IsShownAsItsOwnEscape) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain.txt", "plain.txt"},
      {"ünïcödé — 日本語 🎉", "ünïcödé — 日本語 🎉"},
      {"latin1-\xe9t\xe9.txt", "latin1-\\xE9t\\xE9.txt"},
      {"\x80", "\\x80"},                                  // stray continuation byte
      {"a\xC3", "a\\xC3"},                                // truncated at the end
      {"\xE6\x97x", "\\xE6\\x97x"},                       // truncated 3-byte sequence
      {"\xC0\xAF", "\\xC0\\xAF"},                         // overlong form
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},       // above U+10FFFF
      // A backslash stays as it is unless it could be read as part of an escape.
      {"a\\b", "a\\b"},
      {"end\\", "end\\"},
      {"\\x80", "\\\\x80"},
      {"\\\x80", "\\\\\\x80"},
      {"\\\\", "\\\\\\"},
  };
  std::set<std::string> names;
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(decodeFileName(in), out) << in;
    EXPECT_TRUE(isValidUtf8(decodeFileName(in))) << in;
    names.insert(in);
  }
  // Every one-byte name from 0x80 to 0xFF and the names that spell their escapes (and those
  // escapes' escapes): no two shown alike.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string name(1, static_cast<char>(byte));
    names.insert(name);
    names.insert(decodeFileName(name));
    names.insert(decodeFileName(decodeFileName(name)));
    names.insert("\\" + name);
  }
  std::map<std::string, std::string> shownAs;
  for (const std::string& name : names) {
    const auto [at, added] = shownAs.emplace(decodeFileName(name), name);
    EXPECT_TRUE(added) << "\"" << name << "\" is shown as \"" << at->second << "\" is";
  }
}

TEST(FileMask, Wildcards) {
  struct Case {
    const char* filter;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*", "anything", true},
      {"", "anything", true},
      {";;", "anything", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt;*.doc", "x.DOC", true},
      {"doc", "my document.pdf", true},       // no wildcard: inside the name
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*aaa*aab", "aaaaaaaaaaaaaaaaaaaaaab", true},
      {"?.txt", "é.txt", true},              // one character, two bytes
      {"??.txt", "é.txt", false},
      {"*/sub/*", "/tmp/x/sub/d.txt", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFileMask(c.filter).matches(c.text), c.matches) << c.filter << " / " << c.text;
  }
}

TEST(FileMask, AMaskWithoutASlashMatchesTheNameOneWithASlashThePath) {
  struct Case {
    const char* filter;
    bool matches;
  };
  const std::string path = "/home/ann/photos/file01.jpg";
  const std::size_t nameStart = path.rfind('/') + 1;
  const Case cases[] = {
      {"file*", true},            // as shells and file managers match
      {"photo*", false},          // the folder's name is no part of the entry's
      {"photos", false},          // no wildcard: still inside the name only
      {"*.jpg", true},
      {"*/photos/*", true},       // a slash: the whole path
      {"/home/*", true},
      {"/home/*.png", false},
      {"photo*;*1.JPG", true},    // any mask of the list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFileMask(c.filter).matches(path, nameStart), c.matches) << c.filter;
  }
  EXPECT_FALSE(TFileMask("file*").seesPaths());
  EXPECT_TRUE(TFileMask("*.txt;*/sub/*").seesPaths());
}

TEST(SizeFilterText, WholeNumbersOfKilobytesOnly) {
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {"5", 5120},
      {"0", 0},
      {" 7 ", 7168},
      {"-2", -2048},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"5.5", std::nullopt},
      {"9007199254740991", 9223372036854774784},
      {"9007199254740992", std::nullopt},       // times 1024 reaches 2^63
      {"99999999999999999999", std::nullopt},   // passes 2^64 already
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(sizeLimitFromKilobytesText(text), bytes) << text;
}

} // namespace
} // namespace foliant
