// Property keys in their two forms, and MIME types from names.
#include <gtest/gtest.h>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TMimeDatabase.h"
#include "platform/props/TPropertyKey.h"
#include "tests/support/TestFolders.h"

#include <sys/stat.h>

namespace foliant {
namespace {

// parse accepts the GUID text with or without braces and in either case, and both spellings give
// the same key; guidText always writes it back braced and upper-case. Equality with
// pkey::keys().title checks that the shell key table holds exactly this layout.
TEST(PropertyKey, ParsesIntoTheWindowsByteLayoutAndBack) {
  const TPropertyKey key = TPropertyKey::parse("{f29f85e0-4ff9-1068-ab91-08002b27b3d9}", 2);
  // Data1..Data3 little-endian, Data4 as written ([MS-DTYP] GUID).
  const std::array<std::uint8_t, 16> expected{0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
  EXPECT_EQ(key.fmtid, expected);
  EXPECT_EQ(key.guidText(), "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}");
  EXPECT_EQ(key, pkey::keys().title);
  EXPECT_EQ(TPropertyKey::parse("F29F85E0-4FF9-1068-AB91-08002B27B3D9", 2), key);
}

TEST(PropertyKey, RejectsWhatIsNoGuid) {
  for (const char* bad : {"", "{F29F85E0-4FF9-1068-AB91-08002B27B3D}", "{F29F85E0x4FF9-1068-AB91-08002B27B3D9}",
                          "{G29F85E0-4FF9-1068-AB91-08002B27B3D9}"}) {
    // Each string must throw std::invalid_argument rather than yield a key: one hex digit short, a
    // wrong separator, and a non-hex digit.
    EXPECT_THROW((void)TPropertyKey::parse(bad, 1), std::invalid_argument) << bad;
  }
}

// With no folders given, the database holds only what addGlobs reads. Each line is
// weight:type:pattern, and an optional ":cs" flag makes the pattern case-sensitive. The comment
// line and the malformed last line are passed over without throwing, and the later globs still
// count.
TEST(MimeDatabase, FollowsLiteralThenLongestSuffixThenGlobByWeight) {
  TMimeDatabase db({});
  db.addGlobs(
      "# comment\n"
      "50:application/x-tar:*.tar\n"
      "50:application/x-compressed-tar:*.tar.gz\n"
      "50:application/gzip:*.gz\n"
      "50:text/x-makefile:makefile\n"
      "50:text/x-c++src:*.C:cs\n"
      "50:text/x-csrc:*.c\n"
      "40:text/plain:*.txt\n"
      "60:text/x-readme:README*\n"
      "10:application/x-low:*.low\n"
      "90:application/x-high:*.low\n"
      "50:application/x-trash:*~\n"
      "50:application/x-troff-man:*.[1-9]\n"
      "50:video/mpeg:[0-9][0-9][0-9].vdr\n"
      "50:text/x-bracket:*[]!]z\n"
      "50:text/x-rcs:*,v:cs\n"
      "broken line\n");
  // For example, "a.low" matches both *.low globs and gets the weight-90 type. "prog.C" takes the
  // case-sensitive *.C before the folded *.c. "FILE,V" matches nothing because *,v is
  // case-sensitive. "12.vdr" misses because the pattern needs three digits.
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"backup.tar.gz", "application/x-compressed-tar"},  // longest suffix wins
      {"x.GZ", "application/gzip"},                       // folded
      {"Makefile", "text/x-makefile"},                    // literal, folded
      {"prog.C", "text/x-c++src"},                        // case-sensitive suffix first
      {"prog.c", "text/x-csrc"},
      {"README.md", "text/x-readme"},                     // full glob
      {"a.low", "application/x-high"},                    // weight
      {"READMEFIRST", "text/x-readme"},                   // a glob, folded
      {"notes~", "application/x-trash"},
      {"page.3", "application/x-troff-man"},
      {"page.x", ""},
      {"123.VDR", "video/mpeg"},                          // brackets, then plain text folded
      {"12.vdr", ""},
      {"a]z", "text/x-bracket"},                          // "]" first in brackets is a member
      {"file,v", "text/x-rcs"},
      {"FILE,V", ""},                                     // a case-sensitive glob
      {"noext", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(db.typeForName(c.name), c.type) << c.name;
}

TEST(MimeDatabase, AGlobListThatIsNoFileIsPassedOver) {
  const test::TempFolder temp;
  for (const char* dir : {"pipe", "zero", "real"})
    std::filesystem::create_directory(temp / dir);
  // Opening a FIFO for reading blocks until a writer appears, and /dev/zero never reaches its end.
  // Neither globs2 may stall the constructor, and the list in the third folder must still load.
  ASSERT_EQ(::mkfifo((temp / "pipe/globs2").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", temp / "zero/globs2");
  test::writeFile(temp / "real/globs2", "50:text/x-found:*.found\n");
  const TMimeDatabase db({(temp / "pipe").string(), (temp / "zero").string(), (temp / "real").string()});
  EXPECT_EQ(db.typeForName("a.found"), "text/x-found");
}

TEST(MimeDatabase, SystemDatabaseDescribesCommonTypes) {
  const TMimeDatabase& db = TMimeDatabase::system();
  // This depends on the host's installed MIME data. The ASSERT stops here if the type is unknown,
  // so the comment checks do not report a second, derived failure.
  ASSERT_EQ(db.typeForName("song.mp3"), "audio/mpeg");
  EXPECT_EQ(db.comment("audio/mpeg"), "MP3 audio");
  EXPECT_EQ(db.comment("no/such-type"), "");
  // A type shaped like a relative path gets no comment, the same as an unknown type.
  EXPECT_EQ(db.comment("../../etc/passwd"), "");
}

// A FIFO, socket or device is typed as what it is, whatever its name says.
TEST(MimeDatabase, EntriesThatAreNoRegularFilesAreTypedByTheirKind) {
  const TMimeDatabase& db = TMimeDatabase::system();
  const struct {
    std::uint32_t mode;
    const char* type;
    const char* described;
  } cases[] = {
      {S_IFIFO | 0644, "inode/fifo", "pipe"},
      {S_IFSOCK | 0755, "inode/socket", "socket"},
      {S_IFCHR | 0666, "inode/chardevice", "character device"},
      {S_IFBLK | 0660, "inode/blockdevice", "block device"},
      {S_IFDIR | 0755, "inode/directory", "folder"},
      {S_IFREG | 0644, "audio/mpeg", "MP3 audio"},
      {0, "audio/mpeg", "MP3 audio"},  // kind unknown: by the name
  };
  // The file-type bits of the mode decide the type before the name does. Only a regular file or a
  // mode of 0 falls back to the ".mp3" name, and each type's comment is checked as well.
  for (const auto& c : cases) {
    EXPECT_EQ(db.typeForEntry(c.mode, "a.mp3"), c.type) << c.mode;
    EXPECT_EQ(db.comment(c.type), c.described) << c.mode;
  }
}

TEST(MimeDatabase, PerceivedTypes) {
  const struct {
    const char* type;
    const char* perceived;
  } cases[] = {{"audio/flac", "Audio"}, {"video/mp4", "Video"}, {"image/png", "Image"}, {"text/plain", "Text"},
               {"application/zip", "Compressed"}, {"application/pdf", "Document"},
               {"application/vnd.oasis.opendocument.text", "Document"}, {"application/x-executable", "Application"},
               {"application/octet-stream", ""}, {"inode/directory", ""}};
  // The perceived type comes from the MIME type alone. Generic binary data and folders get an
  // empty string rather than a category.
  for (const auto& c : cases) EXPECT_EQ(TMimeDatabase::perceivedType(c.type), c.perceived) << c.type;
}

} // namespace
} // namespace foliant
