// Values of files shaped as real ones are (metadata far from the start, covers of tens of
// megabytes, the containers other tools write), each compared with what an independent
// reader of the format gives for the same file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TImageHeader.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TVideoPropertyProvider.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/props/PropsTestSupport.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

using namespace std::string_literals;
using test::readWith;
using test::text;

const pkey::Keys& K = pkey::keys();

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// One tag's value as exiftool prints it (-n: numbers as stored).
std::string exiftool(const std::string& path, const std::string& tag, bool asNumber = false) {
  return trimmed(test::runCommand(std::string("exiftool -s3 ") + (asNumber ? "-n " : "") + "-" + tag + " " +
                                  test::shellQuoted(path)));
}

// What an expression of mutagen gives for the file `f` (its tags and info).
std::string mutagen(const std::string& path, const std::string& expression) {
  return trimmed(test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) +
                                  " -c 'import sys, mutagen; f = mutagen.File(sys.argv[1]); print(" + expression +
                                  ")' " + test::shellQuoted(path)));
}

std::string ffprobeTag(const std::string& path, const std::string& tag) {
  return trimmed(test::runCommand("ffprobe -v error -show_entries format_tags=" + tag +
                                  " -of default=noprint_wrappers=1:nokey=1 " + test::shellQuoted(path)));
}

void run(const std::string& command) {
  const test::CommandResult result = test::runCommandCapturing(command);
  ASSERT_EQ(result.exitCode, 0) << command << "\n" << result.err;
}

std::string big16(std::size_t v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

std::string big24(std::size_t v) { return static_cast<char>((v >> 16) & 0xFF) + big16(v); }

std::string big32(std::size_t v) { return static_cast<char>((v >> 24) & 0xFF) + big24(v); }

std::string syncSafe(std::size_t v) {
  std::string s;
  for (int shift = 21; shift >= 0; shift -= 7) s += static_cast<char>((v >> shift) & 0x7F);
  return s;
}

// A JPEG with `segments` APP1 segments of extended XMP, each `segmentBytes` long, between its
// EXIF and its tables, as an editor's history puts them before the frame header.
std::string withXmpBeforeTheFrame(const std::string& jpeg, int segments, std::size_t segmentBytes) {
  std::size_t at = 2;
  while (static_cast<std::uint8_t>(jpeg[at + 1]) >= 0xE0 && static_cast<std::uint8_t>(jpeg[at + 1]) <= 0xEF) {
    at += 2 + ((static_cast<std::uint8_t>(jpeg[at + 2]) << 8) | static_cast<std::uint8_t>(jpeg[at + 3]));
  }
  std::string xmp;
  for (int i = 0; i < segments; ++i) {
    std::string body = std::string("http://ns.adobe.com/xmp/extension/\0", 35);
    body.resize(segmentBytes - 4, static_cast<char>('a' + i % 26));
    xmp += "\xFF\xE1" + big16(body.size() + 2) + body;
  }
  return jpeg.substr(0, at) + xmp + jpeg.substr(at);
}

TEST(ReadersAgree, AJpegWhoseFrameHeaderLiesPastAMegabyte) {
  FOLIANT_REQUIRE_TOOLS("libimage-exiftool-perl");
  test::TempDir dir;
  const std::string plain = dir.path() + "/plain.jpg";
  samples::writeJpeg(plain, 70, 45,
                     {{"Exif.Image.Make", "Canon"},
                      {"Exif.Image.Orientation", "6"},
                      {"Exif.Image.XResolution", "240/1"},
                      {"Exif.Image.YResolution", "240/1"},
                      {"Exif.Image.ResolutionUnit", "2"}});
  // 17 segments of a little under 64 KiB: the frame header at 1.06 MiB, off every block size.
  const std::string path = dir.path() + "/wallpaper.jpg";
  {
    std::ofstream(path, std::ios::binary) << withXmpBeforeTheFrame(test::readFile(plain), 17, 65'531);
  }
  const TPropertySet set = readWith(TPicturePropertyProvider(), path,
                                    {K.width, K.height, K.dimensions, K.bitDepth, K.horizontalResolution,
                                     K.verticalResolution, pkey::photo(271), pkey::photo(274)});
  // exiftool reads the whole file: its values are the file's.
  EXPECT_EQ(text(set, K.width), exiftool(path, "ImageWidth") + " pixels");
  EXPECT_EQ(text(set, K.height), exiftool(path, "ImageHeight") + " pixels");
  EXPECT_EQ(text(set, K.dimensions), "70 x 45");
  EXPECT_EQ(text(set, K.bitDepth), "24");
  EXPECT_EQ(text(set, K.horizontalResolution), exiftool(path, "XResolution") + " dpi");
  EXPECT_EQ(text(set, K.verticalResolution), exiftool(path, "YResolution") + " dpi");
  EXPECT_EQ(text(set, pkey::photo(271)), exiftool(path, "Make"));
  EXPECT_EQ(text(set, pkey::photo(274)), text(readWith(TPicturePropertyProvider(), plain, {pkey::photo(274)}),
                                              pkey::photo(274)));
  EXPECT_EQ(exiftool(path, "Orientation", true), "6");
}

// The frame header found by walking the segments' lengths, the bytes past the head read
// only at each segment's start.
TEST(ReadersAgree, FrameHeadersPastTheHeadAreFoundBySegmentLengths) {
  test::TempDir dir;
  const std::string plain = dir.path() + "/plain.jpg";
  samples::writeJpeg(plain, 33, 17, {});
  const std::string file = withXmpBeforeTheFrame(test::readFile(plain), 9, 40'003);
  const std::string_view head = std::string_view(file).substr(0, 64 * 1024);
  std::uint64_t bytesBeyond = 0;
  const TImageHeader::ReadAt beyond = [&](std::uint64_t offset, std::size_t length) {
    bytesBeyond += length;
    return offset < file.size() ? file.substr(offset, length) : std::string();
  };
  EXPECT_FALSE(TImageHeader::parse(head));
  const auto header = TImageHeader::parse(head, beyond);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 33u);
  EXPECT_EQ(header->height, 17u);
  EXPECT_LT(bytesBeyond, 100u);
  // A metadata reader gets the whole segments of the head only.
  const std::size_t whole = TImageHeader::jpegWholeSegments(head);
  EXPECT_LT(whole, head.size());
  EXPECT_EQ(static_cast<std::uint8_t>(file[whole]), 0xFF);
  EXPECT_EQ(TImageHeader::jpegWholeSegments(plain), plain.size());
}

TEST(ReadersAgree, AHeicPhoto) {
  FOLIANT_REQUIRE_TOOLS("libheif-examples", "libimage-exiftool-perl");
  test::TempDir dir;
  const std::string jpeg = dir.path() + "/source.jpg";
  samples::writeJpeg(jpeg, 66, 40, {{"Exif.Image.Make", "Pixelmaker"}, {"Exif.Photo.ISOSpeedRatings", "320"}});
  const std::string path = dir.path() + "/photo.heic";
  run("heif-enc -q 30 -o " + test::shellQuoted(path) + " " + test::shellQuoted(jpeg));
  const TPropertySet set =
      readWith(TPicturePropertyProvider(), path, {K.width, K.height, pkey::photo(271), pkey::photo(34855)});
  EXPECT_EQ(text(set, K.width), exiftool(path, "ImageWidth") + " pixels");
  EXPECT_EQ(text(set, K.height), exiftool(path, "ImageHeight") + " pixels");
  EXPECT_EQ(text(set, pkey::photo(271)), exiftool(path, "Make"));
  EXPECT_EQ(text(set, pkey::photo(34855)), "ISO-" + exiftool(path, "ISO"));
  EXPECT_EQ(text(set, pkey::photo(271)), "Pixelmaker");
  // Every name such photos go by is a picture's.
  for (const char* name : {"a.heic", "a.HEIF", "a.hif", "a.avif"}) {
    TPropertyFile named;
    ASSERT_TRUE(named.stat(path));
    named.name = name;
    named.mimeType = TMimeDatabase::system().typeForName(name);
    EXPECT_TRUE(TPicturePropertyProvider().accepts(named)) << name << " " << named.mimeType;
  }
}

// An ID3v2.4 frame.
std::string id3Frame(const std::string& id, const std::string& body) { return id + syncSafe(body.size()) + "\0\0"s + body; }
std::string id3Text(const std::string& id, const std::string& value) { return id3Frame(id, "\x03" + value); }

TEST(ReadersAgree, MusicWithTwentyMegabytesOfPictures) {
  FOLIANT_REQUIRE_TOOLS("python3-mutagen", "ffmpeg");
  test::TempDir dir;
  // An MP3 whose cover of 20 MiB comes before its album and genre.
  const std::string mp3 = dir.path() + "/covered.mp3";
  {
    const std::string frames = dir.path() + "/frames.mp3";
    samples::writeMp3(frames, 400, "");  // 10.45 s
    const std::string cover = "image/jpeg\0\x03\0"s + std::string((20u << 20) + 333, '\x5A');
    const std::string body = id3Text("TIT2", "Big Cover") + id3Text("TPE1", "Cover Band") + id3Frame("APIC", "\x03" + cover) +
                             id3Text("TALB", "After The Picture") + id3Text("TCON", "Folk") + std::string(100, '\0');
    std::ofstream(mp3, std::ios::binary) << "ID3\x04\0\0"s + syncSafe(body.size()) + body + test::readFile(frames);
  }
  // A FLAC whose two pictures of 10 MiB each come before its comments.
  const std::string flac = dir.path() + "/covered.flac";
  {
    const std::string plain = dir.path() + "/plain.flac";
    run("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=3.3 -c:a flac -metadata ARTIST='Flac Band' "
        "-metadata ALBUM='Pictured' -metadata DESCRIPTION='liner notes' " + test::shellQuoted(plain));
    const std::string bytes = test::readFile(plain);
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    const std::size_t afterInfo = 4 + 4 + 34;  // STREAMINFO comes first, and is never the last here
    std::string pictures;
    for (int i = 0; i < 2; ++i) {
      const std::string data((10u << 20) + 77 * i, static_cast<char>('p' + i));
      const std::string body = big32(3) + big32(9) + "image/png" + big32(0) + big32(1) + big32(1) + big32(24) +
                               big32(0) + big32(data.size()) + data;
      pictures += "\x06" + big24(body.size()) + body;
    }
    std::ofstream(flac, std::ios::binary) << bytes.substr(0, afterInfo) + pictures + bytes.substr(afterInfo);
  }
  const TMusicPropertyProvider music;
  const std::vector<TPropertyKey> keys = {K.title, K.artist, K.albumTitle, K.genre, K.length, K.bitRate};
  const TPropertySet mp3Set = readWith(music, mp3, keys);
  // mutagen reads every frame of the tag.
  EXPECT_EQ(text(mp3Set, K.title), mutagen(mp3, "f[\"TIT2\"]"));
  EXPECT_EQ(text(mp3Set, K.artist), mutagen(mp3, "f[\"TPE1\"]"));
  EXPECT_EQ(text(mp3Set, K.albumTitle), mutagen(mp3, "f[\"TALB\"]"));
  EXPECT_EQ(text(mp3Set, K.albumTitle), "After The Picture");
  EXPECT_EQ(text(mp3Set, K.genre), mutagen(mp3, "f[\"TCON\"]"));
  EXPECT_EQ(text(mp3Set, K.length), "00:00:" + mutagen(mp3, "round(f.info.length)"));
  EXPECT_EQ(text(mp3Set, K.bitRate), mutagen(mp3, "f.info.bitrate // 1000") + "kbps");

  const TPropertySet flacSet = readWith(music, flac, keys);
  EXPECT_EQ(mutagen(flac, "len(f.pictures)"), "2");
  EXPECT_EQ(text(flacSet, K.artist), mutagen(flac, "f[\"artist\"][0]"));
  EXPECT_EQ(text(flacSet, K.albumTitle), mutagen(flac, "f[\"album\"][0]"));
  EXPECT_EQ(text(flacSet, K.length), "00:00:0" + mutagen(flac, "round(f.info.length)"));
  EXPECT_FALSE(text(flacSet, K.bitRate).empty());
}

TEST(ReadersAgree, VideoTagsAsFfmpegWritesThem) {
  FOLIANT_REQUIRE_TOOLS("ffmpeg");
  test::TempDir dir;
  const std::string tags = "-metadata artist='Clip Artist' -metadata album='Clip Album' -metadata genre='Clip Genre' "
                           "-metadata date=2017 -metadata composer='Clip Composer' ";
  const struct {
    const char* name;
    std::string options;
  } cases[] = {
      {"clip.mkv", tags},
      {"clip.webm", "-c:v libvpx -c:a libopus " + tags},
      // QuickTime keeps a composer only as a metadata key of its own.
      {"clip.mov", "-movflags use_metadata_tags " + tags},
  };
  const struct {
    TPropertyKey key;
    const char* tag;
  } columns[] = {{K.artist, "artist"}, {K.albumTitle, "album"}, {K.genre, "genre"}, {K.year, "date"},
                 {K.composer, "composer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name;
    run("ffmpeg -v error -f lavfi -i testsrc=duration=1.6:size=32x24:rate=10 -f lavfi -i sine=duration=1.6 " +
        c.options + test::shellQuoted(path));
    const TPropertySet set = readWith(TVideoPropertyProvider(), path,
                                      {K.artist, K.albumTitle, K.genre, K.year, K.composer});
    // ffprobe reads the container's tags.
    for (const auto& column : columns) {
      EXPECT_EQ(text(set, column.key), ffprobeTag(path, column.tag)) << column.tag;
      EXPECT_FALSE(text(set, column.key).empty()) << column.tag;
    }
  }
}

// An AVI's INFO entries: IART the artist, IPRD the album (product), IMUS the composer.
TEST(ReadersAgree, AviInfoEntries) {
  FOLIANT_REQUIRE_TOOLS("libimage-exiftool-perl");
  test::TempDir dir;
  const std::string path = dir.path() + "/home.avi";
  samples::writeAvi(path, 30, {{"IART", "Avi Artist"}, {"IPRD", "Avi Album"}, {"IMUS", "Avi Composer"}});
  const TPropertySet set = readWith(TVideoPropertyProvider(), path, {K.artist, K.albumTitle, K.composer});
  EXPECT_EQ(text(set, K.artist), exiftool(path, "Artist"));
  EXPECT_EQ(text(set, K.albumTitle), exiftool(path, "Product"));
  EXPECT_EQ(text(set, K.composer), exiftool(path, "MusicBy"));
  EXPECT_EQ(text(set, K.composer), "Avi Composer");
}

// The bit rate a Vorbis stream was encoded at (its nominal rate), and the Vorbis comments
// that stand for the publisher and the comment.
TEST(ReadersAgree, OggVorbisAndFlacComments) {
  FOLIANT_REQUIRE_TOOLS("ffmpeg", "python3-mutagen");
  test::TempDir dir;
  const std::string ogg = dir.path() + "/alarm.oga";
  run("ffmpeg -v error -f lavfi -i sine=frequency=300:duration=2.7 -c:a libvorbis -b:a 160k "
      "-metadata ORGANIZATION='Sound Works' -metadata DESCRIPTION='ring twice' " + test::shellQuoted(ogg));
  const std::string flac = dir.path() + "/notes.flac";
  run("ffmpeg -v error -f lavfi -i sine=duration=1.3 -metadata DESCRIPTION='liner notes' " + test::shellQuoted(flac));
  const TMusicPropertyProvider music;
  const TPropertySet oggSet = readWith(music, ogg, {K.bitRate, K.publisher, K.comment});
  // mutagen gives a Vorbis stream's nominal rate.
  EXPECT_EQ(text(oggSet, K.bitRate), mutagen(ogg, "f.info.bitrate // 1000") + "kbps");
  EXPECT_EQ(text(oggSet, K.bitRate), "160kbps");
  EXPECT_EQ(text(oggSet, K.publisher), mutagen(ogg, "f[\"organization\"][0]"));
  EXPECT_EQ(text(oggSet, K.comment), mutagen(ogg, "f[\"description\"][0]"));
  EXPECT_EQ(text(readWith(music, flac, {K.comment}), K.comment), mutagen(flac, "f[\"description\"][0]"));
}

// Resolutions that only the header gives: a JFIF density (per inch or per centimetre) and a
// PNG pHYs chunk; an aspect ratio alone is no resolution.
TEST(ReadersAgree, ResolutionsFromJfifDensitiesAndPngChunks) {
  FOLIANT_REQUIRE_TOOLS("libimage-exiftool-perl", "ffmpeg");
  test::TempDir dir;
  const std::string plain = dir.path() + "/plain.jpg";
  samples::writeJpeg(plain, 12, 9, {});
  const std::string bytes = test::readFile(plain);
  ASSERT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5));
  const struct {
    const char* name;
    char unit;
    std::size_t x, y;
    const char* shown;
  } densities[] = {{"inch.jpg", 1, 150, 96, "150 dpi"}, {"cm.jpg", 2, 118, 118, "300 dpi"}, {"ratio.jpg", 0, 1, 1, ""}};
  const std::vector<TPropertyKey> keys = {K.horizontalResolution, K.verticalResolution};
  for (const auto& d : densities) {
    SCOPED_TRACE(d.name);
    const std::string path = dir.path() + "/" + d.name;
    std::ofstream(path, std::ios::binary) << bytes.substr(0, 13) + d.unit + big16(d.x) + big16(d.y) + bytes.substr(18);
    const TPropertySet set = readWith(TPicturePropertyProvider(), path, keys);
    EXPECT_EQ(text(set, K.horizontalResolution), d.shown);
    // exiftool gives the density and its unit as stored.
    EXPECT_EQ(exiftool(path, "XResolution"), std::to_string(d.x));
    EXPECT_EQ(exiftool(path, "ResolutionUnit", true), std::to_string(d.unit));
    if (d.unit == 1) {
      EXPECT_EQ(text(set, K.verticalResolution), exiftool(path, "YResolution") + " dpi");
    }
  }
  const std::string png = dir.path() + "/scan.png";
  run("ffmpeg -v error -f lavfi -i testsrc=size=20x10 -frames:v 1 -dpi 300 " + test::shellQuoted(png));
  // exiftool: pixels per metre, metres as the unit.
  EXPECT_EQ(exiftool(png, "PixelsPerUnitX"), "11811");
  EXPECT_EQ(exiftool(png, "PixelUnits"), "meters");
  const TPropertySet set = readWith(TPicturePropertyProvider(), png, keys);
  EXPECT_EQ(text(set, K.horizontalResolution), "300 dpi");
  EXPECT_EQ(text(set, K.verticalResolution), "300 dpi");
}

// A picture's title, authors, comment and date taken, from EXIF where it has them, else from
// XMP alone.
TEST(ReadersAgree, PictureTextsAndDatesFromExifOrXmp) {
  FOLIANT_REQUIRE_TOOLS("libimage-exiftool-perl");
  test::TempDir dir;
  const std::string exif = dir.path() + "/exif.jpg";
  samples::writeJpeg(exif, 8, 8,
                     {{"Exif.Image.ImageDescription", "Harbour at dawn"},
                      {"Exif.Image.Artist", "Ines Lens"},
                      {"Exif.Photo.UserComment", "charset=Ascii first light"}});
  const std::string xmp = dir.path() + "/xmp.jpg";
  samples::writeJpeg(xmp, 8, 8, {});
  run("exiftool -q -overwrite_original '-XMP-dc:Title=Old Mill' '-XMP-dc:Creator=Ann' '-XMP-dc:Creator+=Bo' "
      "'-XMP-dc:Description=scanned print' '-XMP-exif:DateTimeOriginal=2019:05:01 10:20:30+02:00' " +
      test::shellQuoted(xmp));
  const std::vector<TPropertyKey> keys = {K.title, K.authors, K.comment, pkey::photo(36867)};
  const TPropertySet fromExif = readWith(TPicturePropertyProvider(), exif, keys);
  EXPECT_EQ(text(fromExif, K.title), exiftool(exif, "ImageDescription"));
  EXPECT_EQ(text(fromExif, K.authors), exiftool(exif, "Artist"));
  EXPECT_EQ(text(fromExif, K.comment), exiftool(exif, "UserComment"));
  EXPECT_EQ(text(fromExif, K.comment), "first light");
  const TPropertySet fromXmp = readWith(TPicturePropertyProvider(), xmp, keys);
  EXPECT_EQ(text(fromXmp, K.title), exiftool(xmp, "XMP-dc:Title"));
  EXPECT_EQ(exiftool(xmp, "XMP-dc:Creator"), "Ann, Bo");
  EXPECT_EQ(text(fromXmp, K.authors), "Ann; Bo");
  EXPECT_EQ(text(fromXmp, K.comment), exiftool(xmp, "XMP-dc:Description"));
  // 10:20:30 at two hours east of UTC.
  EXPECT_EQ(exiftool(xmp, "XMP-exif:DateTimeOriginal"), "2019:05:01 10:20:30+02:00");
  EXPECT_EQ(fromXmp.value(pkey::photo(36867)).integer(), std::int64_t{1556698830} * 1'000'000'000);
}

// Lens values as stored: a focal length to one decimal (exiftool shows the same), an unknown
// 35 mm equivalent (0) as none, a stop of 0 as 0.
TEST(ReadersAgree, LensValuesAsTheFileSaysThem) {
  FOLIANT_REQUIRE_TOOLS("libimage-exiftool-perl");
  test::TempDir dir;
  const std::string path = dir.path() + "/lens.jpg";
  samples::writeJpeg(path, 8, 8,
                     {{"Exif.Photo.FocalLength", "14368/1000"},
                      {"Exif.Photo.FocalLengthIn35mmFilm", "0"},
                      {"Exif.Photo.FNumber", "0/1"}});
  const TPropertySet set =
      readWith(TPicturePropertyProvider(), path, {pkey::photo(37386), K.focalLength35, pkey::photo(33437)});
  EXPECT_EQ(text(set, pkey::photo(37386)), exiftool(path, "FocalLength"));
  EXPECT_EQ(text(set, pkey::photo(37386)), "14.4 mm");
  EXPECT_EQ(exiftool(path, "FocalLengthIn35mmFormat", true), "0");
  EXPECT_EQ(set.find(K.focalLength35), nullptr);
  EXPECT_EQ(exiftool(path, "FNumber", true), "0");
  EXPECT_EQ(text(set, pkey::photo(33437)), "f/0");
}

// A WAV's copyright as its INFO list keeps it (ICOP).
TEST(ReadersAgree, WavCopyrightFromItsInfoList) {
  FOLIANT_REQUIRE_TOOLS("ffmpeg", "libimage-exiftool-perl");
  test::TempDir dir;
  const std::string path = dir.path() + "/chime.wav";
  run("ffmpeg -v error -f lavfi -i sine=duration=0.7 -metadata copyright='(c) 2020 Chimes' -metadata title=Chime " +
      test::shellQuoted(path));
  const TPropertySet set = readWith(TMusicPropertyProvider(), path, {K.copyright, K.title});
  EXPECT_EQ(text(set, K.copyright), exiftool(path, "Copyright"));
  EXPECT_EQ(text(set, K.copyright), "(c) 2020 Chimes");
  EXPECT_EQ(text(set, K.title), exiftool(path, "Title"));
}

// A Theora film named .ogg is read as sound by its name; its length is the film's.
TEST(ReadersAgree, ATheoraFilmNamedAsOggSound) {
  FOLIANT_REQUIRE_TOOLS("ffmpeg");
  test::TempDir dir;
  const std::string path = dir.path() + "/film.ogg";
  run("ffmpeg -v error -f lavfi -i testsrc=duration=3.7:size=32x24:rate=10 -c:v libtheora " + test::shellQuoted(path));
  // ffprobe: the stream's duration.
  const std::string seconds = trimmed(test::runCommand(
      "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 " +
      test::shellQuoted(path)));
  EXPECT_EQ(seconds.substr(0, 3), "3.7");
  const TPropertySet set = readWith(TMusicPropertyProvider(), path, {K.length, K.artist});
  EXPECT_EQ(text(set, K.length), "00:00:04");
}

} // namespace
} // namespace foliant
