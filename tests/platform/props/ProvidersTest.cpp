// Each provider on a small real file whose metadata the test wrote.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <ctime>
#include <limits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "platform/base/TimeNs.h"
#include "platform/props/PermissionText.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TGeneralPropertyProvider.h"
#include "platform/props/TImageHeader.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TOlePropertySet.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TVideoPropertyProvider.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/props/PropsTestSupport.h"
#include "tests/support/TestFolders.h"

namespace foliant {
namespace {

using test::readWith;
using test::text;

// One key table for every test below; each expectation names its column through it.
const pkey::Keys& K = pkey::keys();

// A time written without a zone, as the column keeps it.
TPropertyValue asWritten(const TCivilTime& time) { return TPropertyValue::wallClock(nsFromUtc(time).value()); }

TEST(MusicProvider, ReadsTheTagsTagLibWrote) {
  test::TempDir dir;
  const std::string path = dir.path() + "/song.wav";
  samples::writeWav(path, 3, 8000,
                    {{"ARTIST", "Ana Folk"}, {"ALBUM", "Green Hills"}, {"DATE", "2019-05-01"}, {"GENRE", "Folk"},
                     {"TRACKNUMBER", "3/12"}, {"COMPOSER", "J. Smith"}, {"CONDUCTOR", "K. Lee"},
                     {"ALBUMARTIST", "Various"}, {"BPM", "96"}, {"MOOD", "Calm"}, {"DISCNUMBER", "1/2"},
                     {"LYRICIST", "P. Poet"}, {"COPYRIGHT", "2019 Hills"}});
  // albumId and rating are asked for though no tag fills them, so the last checks can prove the
  // provider leaves them out rather than setting empty values.
  const TPropertySet set = readWith(TMusicPropertyProvider(), path,
                                    {K.artist, K.albumTitle, K.year, K.genre, K.trackNumber, K.composer, K.conductor,
                                     K.albumArtist, K.beatsPerMinute, K.mood, K.partOfSet, K.writer, K.copyright,
                                     K.length, K.bitRate, K.albumId, K.rating});
  EXPECT_EQ(text(set, K.artist), "Ana Folk");
  EXPECT_EQ(text(set, K.albumTitle), "Green Hills");
  // The DATE tag holds a full date, yet the year column keeps only its year: 2019-05-01 gives
  // 2019.
  EXPECT_EQ(text(set, K.year), "2019");
  EXPECT_EQ(text(set, K.genre), "Folk");
  // A track number written as position/total shows only the position, 3/12 giving 3, while the
  // disc number keeps its 1/2 whole.
  EXPECT_EQ(text(set, K.trackNumber), "3");
  EXPECT_EQ(text(set, K.composer), "J. Smith");
  EXPECT_EQ(text(set, K.conductor), "K. Lee");
  EXPECT_EQ(text(set, K.albumArtist), "Various");
  EXPECT_EQ(text(set, K.beatsPerMinute), "96");
  EXPECT_EQ(text(set, K.mood), "Calm");
  EXPECT_EQ(text(set, K.partOfSet), "1/2");
  // The LYRICIST tag fills the writer column.
  EXPECT_EQ(text(set, K.writer), "P. Poet");
  EXPECT_EQ(text(set, K.copyright), "2019 Hills");
  // Length comes from the audio itself: three seconds of 8000 Hz samples show as 00:00:03.
  EXPECT_EQ(text(set, K.length), "00:00:03");
  EXPECT_EQ(text(set, K.bitRate), "128kbps");  // 8000 Hz x 16 bit x 1 channel
  // Nothing in the file: nothing made up.
  EXPECT_EQ(set.find(K.albumId), nullptr);
  EXPECT_EQ(set.find(K.rating), nullptr);
}

TEST(MusicProvider, BitRateIsTheRateTheFileWasEncodedAt) {
  test::TempDir dir;
  struct RateCase {
    const char* tag;
    const char* bitRate;
  };
  // 100 frames of 128 kbps; the encoder's tag counts 101 frames of bytes: 129 kbps on average.
  const RateCase cases[] = {{"Info", "128kbps"}, {"", "128kbps"}, {"Xing", "129kbps"}};
  for (const RateCase& c : cases) {
    // Each case gets its own name with the tag in it, so an empty tag writes tune.mp3 and no case
    // overwrites another.
    const std::string path = dir.path() + "/tune" + c.tag + ".mp3";
    samples::writeMp3(path, 100, c.tag);
    const TPropertySet set = readWith(TMusicPropertyProvider(), path, {K.bitRate, K.length});
    // The length is the same in every case, so only the rate depends on the tag.
    EXPECT_EQ(text(set, K.bitRate), c.bitRate) << "tag " << c.tag;
    EXPECT_EQ(text(set, K.length), "00:00:03") << "tag " << c.tag;  // 2.61 s
  }
}

// A length to the nearest second, as the file's samples and rate give it; a sound shorter
// than a second has one too.
TEST(MusicProvider, LengthIsRoundedToTheNearestSecond) {
  test::TempDir dir;
  const struct {
    unsigned samples;
    int rate;
    const char* shown;
  } cases[] = {
      {0, 8000, ""},          {8, 8000, "00:00:00"},          {2400, 8000, "00:00:00"},
      {4000, 8000, "00:00:01"}, {7992, 8000, "00:00:01"},     {11'992, 8000, "00:00:01"},
      {12'000, 8000, "00:00:02"}, {20'800, 8000, "00:00:03"}, {359'950, 100, "01:00:00"},
  };
  // All cases reuse one path, rewritten before each read. Worked: 4000 samples at 8000 Hz are 0.5
  // s and round up to 00:00:01, 11992 are 1.499 s and round down to 1, 12000 are 1.5 s and give 2,
  // and 359950 at 100 Hz are 3599.5 s, shown as 01:00:00. Zero samples give no length at all,
  // while eight samples, one millisecond, give 00:00:00.
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/sound.wav";
    samples::writeWavSamples(path, c.samples, c.rate);
    const TPropertySet set = readWith(TMusicPropertyProvider(), path, {K.length});
    EXPECT_EQ(text(set, K.length), c.shown) << c.samples << " samples at " << c.rate;
  }
}

// A .mp3 of arbitrary bytes and a text file both yield an empty set: no partial values from a
// failed parse, and none for a type the provider may already turn away through accepts in
// readWith.
TEST(MusicProvider, DamagedAndForeignFilesGiveNothing) {
  test::TempDir dir;
  test::writeBytes(dir.path() + "/broken.mp3", 3000);
  EXPECT_TRUE(readWith(TMusicPropertyProvider(), dir.path() + "/broken.mp3", {K.artist, K.length}).empty());
  test::writeBytes(dir.path() + "/notes.txt", 10);
  EXPECT_TRUE(readWith(TMusicPropertyProvider(), dir.path() + "/notes.txt", {K.artist}).empty());
}

TEST(PictureProvider, ReadsExifAndTheHeader) {
  test::TempDir dir;
  const std::string path = dir.path() + "/photo.jpg";
  samples::writeJpeg(path, 64, 48,
                     {{"Exif.Image.Make", "Canon"},
                      {"Exif.Image.Model", "EOS 5"},
                      {"Exif.Image.Orientation", "1"},
                      {"Exif.Image.XResolution", "300/1"},
                      {"Exif.Image.YResolution", "300/1"},
                      {"Exif.Image.ResolutionUnit", "2"},
                      {"Exif.Photo.DateTimeOriginal", "2021:07:04 15:30:00"},
                      {"Exif.Photo.FNumber", "28/10"},
                      {"Exif.Photo.ExposureTime", "1/250"},
                      {"Exif.Photo.ISOSpeedRatings", "200"},
                      {"Exif.Photo.FocalLength", "50/1"},
                      {"Exif.Photo.FocalLengthIn35mmFilm", "80"},
                      {"Exif.Photo.ExposureBiasValue", "-1/1"},
                      {"Exif.Photo.LensMake", "Lenso"},
                      {"Exif.Photo.LensModel", "Lenso 50mm"},
                      {"Exif.Photo.MeteringMode", "5"}});
  // Flash is asked for but never written, so it must come back missing.
  const TPropertySet set = readWith(
      TPicturePropertyProvider(), path,
      {K.width, K.height, K.dimensions, K.bitDepth, K.horizontalResolution, K.verticalResolution, K.focalLength35,
       K.lensMaker, K.lensModel, pkey::photo(271), pkey::photo(272), pkey::photo(36867), pkey::photo(33437),
       pkey::photo(33434), pkey::photo(34855), pkey::photo(37386), pkey::photo(37380), pkey::photo(37383),
       pkey::photo(274), pkey::photo(37385)});
  EXPECT_EQ(text(set, K.width), "64 pixels");
  EXPECT_EQ(text(set, K.height), "48 pixels");
  EXPECT_EQ(text(set, K.dimensions), "64 x 48");
  EXPECT_EQ(text(set, K.bitDepth), "24");
  // A resolution of 300/1 with unit 2, the Exif code for inches, shows as 300 dpi.
  EXPECT_EQ(text(set, K.horizontalResolution), "300 dpi");
  EXPECT_EQ(text(set, K.verticalResolution), "300 dpi");
  EXPECT_EQ(text(set, K.focalLength35), "80 mm");  // with its unit, as Focal Length
  EXPECT_EQ(text(set, K.lensMaker), "Lenso");
  EXPECT_EQ(text(set, K.lensModel), "Lenso 50mm");
  EXPECT_EQ(text(set, pkey::photo(271)), "Canon");
  EXPECT_EQ(text(set, pkey::photo(272)), "EOS 5");
  // The capture time is compared as a value, not as text: a wall-clock time equal to the written
  // civil time with no zone applied.
  EXPECT_EQ(set.value(pkey::photo(36867)), asWritten({2021, 7, 4, 15, 30, 0}));
  // The rational 28/10 becomes the aperture f/2.8.
  EXPECT_EQ(text(set, pkey::photo(33437)), "f/2.8");
  EXPECT_EQ(text(set, pkey::photo(33434)), "1/250 sec.");
  EXPECT_EQ(text(set, pkey::photo(34855)), "ISO-200");
  EXPECT_EQ(text(set, pkey::photo(37386)), "50 mm");
  // A bias of -1/1 shows as -1 step.
  EXPECT_EQ(text(set, pkey::photo(37380)), "-1 step");
  EXPECT_EQ(text(set, pkey::photo(37383)), "Multi-segment");  // Exiv2's name of metering mode 5
  // Orientation is only checked for some shown text, not for a particular wording.
  EXPECT_FALSE(text(set, pkey::photo(274)).empty());
  EXPECT_EQ(set.find(pkey::photo(37385)), nullptr);  // no flash tag written
}

// Exposure times as the file's rational gives them: a fraction while it is one a camera names,
// from a quarter of a second on the seconds.
TEST(PictureProvider, ExposureTimesShowTheTimeTheFileHolds) {
  test::TempDir dir;
  const struct {
    const char* rational;
    const char* shown;
  } cases[] = {
      {"1/378", "1/378 sec."}, {"10/2500", "1/250 sec."}, {"1/5", "1/5 sec."},  {"2/5", "0.4 sec."},
      {"10/13", "0.8 sec."},   {"1/1", "1 sec."},         {"5/2", "2.5 sec."},  {"30/1", "30 sec."},
  };
  // Each case rewrites the same small JPEG with one exposure time. Worked: 1/378 is in lowest
  // terms and stays; 10/2500 is reduced to 1/250; 1/5 is 0.2 s, below a quarter second, so it
  // stays a fraction; 2/5 is 0.4 s and 10/13 about 0.77 s, shown to one decimal as 0.8; whole
  // seconds drop the decimal, as in 1 sec. and 30 sec.
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/exposure.jpg";
    samples::writeJpeg(path, 8, 8, {{"Exif.Photo.ExposureTime", c.rational}});
    const TPropertySet set = readWith(TPicturePropertyProvider(), path, {pkey::photo(33434)});
    EXPECT_EQ(text(set, pkey::photo(33434)), c.shown) << c.rational;
  }
}

// Each case pairs an Exif form and an ISO form of one time with the value both providers must
// give.
void readTimesUnderBerlinTime() {
  test::ScopedEnvironment environment;
  environment.set("TZ", "Europe/Berlin");
  // Changing TZ in the environment reaches the C library's local time only through tzset.
  tzset();
  test::TempDir dir;
  // Worked: 02:30 at +02:00 is 00:30 UTC, a point in time, and with Z it is 02:30 UTC; without a
  // zone 02:30 is kept as a wall-clock value, even on the March night that skips that hour and the
  // October night that has it twice. The half second of the October case does not appear in the
  // expected value.
  const struct {
    const char* exif;
    const char* iso;
    TPropertyValue expected;
  } cases[] = {
      {"2021:03:28 02:30:00", "2021-03-28T02:30:00", asWritten({2021, 3, 28, 2, 30, 0})},  // in the gap
      {"2021:10:31 02:30:00", "2021-10-31T02:30:00.5", asWritten({2021, 10, 31, 2, 30, 0})},  // twice that night
      {"2020:06:08 11:16:13", "2020-06-08T11:16:13", asWritten({2020, 6, 8, 11, 16, 13})},
      {nullptr, "2021-03-28T02:30:00+02:00", TPropertyValue::time(nsFromUtc({2021, 3, 28, 0, 30, 0}).value())},
      {nullptr, "2021-03-28T02:30:00Z", TPropertyValue::time(nsFromUtc({2021, 3, 28, 2, 30, 0}).value())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    // Exif capture times carry no zone offset, so cases with an offset exercise only the document
    // path.
    if (c.exif != nullptr) {
      const std::string photo = dir.path() + "/photo.jpg";
      samples::writeJpeg(photo, 8, 8, {{"Exif.Photo.DateTimeOriginal", c.exif}});
      EXPECT_EQ(readWith(TPicturePropertyProvider(), photo, {pkey::photo(36867)}).value(pkey::photo(36867)),
                c.expected);
    }
    // The same time is written as an ODF dc:date, so the picture and document providers are held
    // to one rule.
    const std::string document = dir.path() + "/notes.odt";
    samples::writeZip(document, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                 {"meta.xml", std::string("<?xml version=\"1.0\"?><office:document-meta "
                                                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
                                                          "<dc:date>") +
                                                  c.iso + "</dc:date></office:meta></office:document-meta>"}});
    EXPECT_EQ(readWith(TDocumentPropertyProvider(), document, {K.lastSaved}).value(K.lastSaved), c.expected);
  }
}

// A camera's clock and a document's date without a zone are kept as written, also where the
// local zone has no such time (the daylight-saving gap) or has it twice; a date with a zone
// is its point in time.
TEST(Providers, TimesWithoutAZoneAreKeptAsWritten) {
  // The body runs in its own function so that its scoped TZ change is gone before the tzset on the
  // next line.
  readTimesUnderBerlinTime();
  tzset();  // the zone the environment had again
}

// Year 9999 lies past the column's range, so the capture time is dropped while the width from the
// same file still comes through: one unshowable value does not empty the set.
TEST(PictureProvider, DatesTheColumnCannotShowAreNone) {
  test::TempDir dir;
  const std::string path = dir.path() + "/future.jpg";
  samples::writeJpeg(path, 8, 8, {{"Exif.Photo.DateTimeOriginal", "9999:12:31 23:59:59"}});
  const TPropertySet set = readWith(TPicturePropertyProvider(), path, {pkey::photo(36867), K.width});
  EXPECT_EQ(text(set, K.width), "8 pixels");
  EXPECT_EQ(set.find(pkey::photo(36867)), nullptr);
}

// A value that is no number (NaN, a rational 0/0, an infinity) or a negative speed is no
// value: nothing like "ISO-nan" is shown, and the sort ranks it with the missing ones.
TEST(PictureProvider, NumbersThatAreNotFiniteAreNone) {
  test::TempDir dir;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Four ISO speeds that are no usable number: NaN, both infinities and a negative one. Each round
  // starts from a fresh JPEG, then writes the tags through Exiv2 directly so the ISO value can be
  // stored as a double.
  for (const double iso : {nan, -inf, inf, -100.0}) {
    const std::string path = dir.path() + "/odd.jpg";
    samples::writeJpeg(path, 8, 8, {});
    auto image = Exiv2::ImageFactory::open(path);
    Exiv2::ExifData data;
    const Exiv2::ValueType<double> speed(iso);
    data.add(Exiv2::ExifKey("Exif.Photo.ISOSpeedRatings"), &speed);
    // 0/0 is NaN as a quotient and 1/0 an infinity; none of these may turn into a shown value.
    data["Exif.Photo.FNumber"] = "0/0";
    data["Exif.Photo.FocalLength"] = "0/0";
    data["Exif.Photo.ExposureTime"] = "0/0";
    data["Exif.Photo.ExposureBiasValue"] = "1/0";
    data["Exif.Image.XResolution"] = "0/0";
    image->setExifData(data);
    image->writeMetadata();
    const std::vector<TPropertyKey> keys = {pkey::photo(34855), pkey::photo(33437), pkey::photo(37386),
                                            pkey::photo(33434), pkey::photo(37380), K.horizontalResolution};
    const TPropertySet set = readWith(TPicturePropertyProvider(), path, keys);
    // The message prints the shown text, so a failure reveals what leaked, such as ISO-nan.
    for (const TPropertyKey& key : keys) EXPECT_EQ(set.find(key), nullptr) << iso << " " << text(set, key);
  }
}

TEST(PropertyValue, NumbersThatAreNotFiniteAndNegativeCountsAreNone) {
  for (const double order : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    // A text value whose sort number is not finite is empty as a whole, even with text present; a
    // finite negative sort number such as -1 is kept as it is.
    EXPECT_TRUE(TPropertyValue::text("ISO-nan", order).empty()) << order;
  }
  // A count below zero is no value, while zero is a real count and shows as 0.
  EXPECT_TRUE(TPropertyValue::count(-1).empty());
  EXPECT_EQ(TPropertyValue::count(0).displayText(), "0");
  EXPECT_EQ(TPropertyValue::text("-1 step", -1).orderNumber(), -1);
}

TEST(VideoProvider, ReadsMediaInfoFromOurOwnOpen) {
  test::TempDir dir;
  // A name that is no valid UTF-8 must not matter: MediaInfo is fed from our descriptor.
  const std::string path = dir.path() + "/clip\xE9.avi";
  samples::writeAvi(path, 50, {{"INAM", "My Clip"}, {"ICRD", "2015-06-01"}, {"ICOP", "(c) Me"}});
  const TPropertySet set =
      readWith(TVideoPropertyProvider(), path, {K.year, K.length, K.bitRate, K.title, K.copyright, K.producer});
  EXPECT_EQ(text(set, K.year), "2015");
  EXPECT_EQ(text(set, K.length), "00:00:02");
  EXPECT_EQ(text(set, K.bitRate), "160kbps");
  EXPECT_EQ(text(set, K.title), "My Clip");
  EXPECT_EQ(text(set, K.copyright), "(c) Me");
  EXPECT_EQ(set.find(K.producer), nullptr);
  // A damaged video gives nothing.
  test::writeBytes(dir.path() + "/bad.mp4", 4000);
  // 4000 arbitrary bytes named .mp4 give an empty set rather than partial values.
  EXPECT_TRUE(readWith(TVideoPropertyProvider(), dir.path() + "/bad.mp4", {K.length, K.title}).empty());
}

// TImageHeader works on the leading bytes alone and returns an empty optional when they are too
// short or of no known format.
TEST(ImageHeader, SizesWithoutDecoding) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x00\0\0\0\x80\x08\x06\0\0\0", 29);
  const auto p = TImageHeader::parse(png);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 256u);
  EXPECT_EQ(p->height, 128u);
  EXPECT_EQ(p->bitDepth, 32u);
  const std::string gif = std::string("GIF89a\x10\x00\x20\x00\xF7", 11);
  ASSERT_TRUE(TImageHeader::parse(gif));
  EXPECT_EQ(TImageHeader::parse(gif)->height, 32u);
  // Cut short or not an image.
  EXPECT_FALSE(TImageHeader::parse(png.substr(0, 20)));
  EXPECT_FALSE(TImageHeader::parse(std::string("\xFF\xD8\xFF\xE0\x00", 5)));
  EXPECT_FALSE(TImageHeader::parse("plain text"));
}

TEST(DocumentProvider, OdfMetaXml) {
  test::TempDir dir;
  const std::string path = dir.path() + "/report.odt";
  samples::writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                           {"meta.xml",
                            "<?xml version=\"1.0\"?><office:document-meta "
                            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                            "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
                            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
                            "<dc:title>Quarterly Report</dc:title><meta:initial-creator>Ann Writer</meta:initial-creator>"
                            "<dc:creator>Bob Editor</dc:creator><dc:date>2023-03-04T05:06:07Z</dc:date>"
                            "<meta:editing-duration>PT1H2M3S</meta:editing-duration>"
                            "<meta:document-statistic meta:page-count=\"4\" meta:word-count=\"321\"/>"
                            "</office:meta></office:document-meta>"}});
  // lastPrinted and company are asked for though the meta part holds neither, so their absence can
  // be checked.
  const TPropertySet set = readWith(TDocumentPropertyProvider(), path,
                                    {K.title, K.authors, K.lastSaved, K.editingTime, K.pageCount, K.wordCount,
                                     K.lastPrinted, K.company});
  EXPECT_EQ(text(set, K.title), "Quarterly Report");
  // The authors column takes the initial creator, not the dc:creator element.
  EXPECT_EQ(text(set, K.authors), "Ann Writer");
  // 2023-03-04T05:06:07Z is 1677906367 seconds after 1970; the value holds nanoseconds, hence the
  // factor.
  EXPECT_EQ(set.value(K.lastSaved).integer(), std::int64_t{1677906367} * 1'000'000'000);
  // The ISO duration PT1H2M3S shows as 01:02:03.
  EXPECT_EQ(text(set, K.editingTime), "01:02:03");
  EXPECT_EQ(text(set, K.pageCount), "4");
  EXPECT_EQ(text(set, K.wordCount), "321");
  EXPECT_EQ(set.find(K.lastPrinted), nullptr);
  EXPECT_EQ(set.find(K.company), nullptr);
}

TEST(DocumentProvider, OoxmlCoreAndAppParts) {
  test::TempDir dir;
  const std::string path = dir.path() + "/letter.docx";
  samples::writeZip(
      path,
      {{"[Content_Types].xml", "<Types/>"},
       {"docProps/core.xml",
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">"
        "<dc:title>Letter</dc:title><dc:creator>Cy Author</dc:creator><dc:description>Draft</dc:description>"
        "<dcterms:modified>2022-01-02T03:04:05Z</dcterms:modified><cp:lastPrinted>2022-01-03T00:00:00Z</cp:lastPrinted>"
        "</cp:coreProperties>"},
       {"docProps/app.xml",
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
        "<TotalTime>90</TotalTime><Pages>2</Pages><Words>150</Words><Company>Acme &amp; Co</Company></Properties>"}});
  const TPropertySet set = readWith(TDocumentPropertyProvider(), path,
                                    {K.title, K.authors, K.comment, K.lastSaved, K.lastPrinted, K.editingTime,
                                     K.pageCount, K.wordCount, K.company});
  EXPECT_EQ(text(set, K.title), "Letter");
  EXPECT_EQ(text(set, K.authors), "Cy Author");
  // dc:description fills the comment column.
  EXPECT_EQ(text(set, K.comment), "Draft");
  // Both times carry Z and come out as Unix seconds in nanoseconds: 1641092645 s for the modified
  // time, 1641168000 s for midnight of the print date.
  EXPECT_EQ(set.value(K.lastSaved).integer(), std::int64_t{1641092645} * 1'000'000'000);
  EXPECT_EQ(set.value(K.lastPrinted).integer(), std::int64_t{1641168000} * 1'000'000'000);
  // TotalTime counts minutes: 90 shows as 01:30:00.
  EXPECT_EQ(text(set, K.editingTime), "01:30:00");
  EXPECT_EQ(text(set, K.pageCount), "2");
  EXPECT_EQ(text(set, K.wordCount), "150");
  // The escaped &amp; comes back as a plain ampersand.
  EXPECT_EQ(text(set, K.company), "Acme & Co");
}

// Stored packages with a year-9999 modified time and an editing duration too large to convert must
// give no value rather than a wrapped one.
TEST(DocumentProvider, DatesAndDurationsTheColumnCannotShowAreNone) {
  // Packages that once overflowed the conversions, kept with the fuzz targets.
  const std::string fixtures = std::string(FOLIANT_SOURCE_DIR) + "/tests/fuzz/document_package/regressions/";
  const TPropertySet docx = readWith(TDocumentPropertyProvider(), fixtures + "modified-year-9999.docx", {K.lastSaved});
  EXPECT_EQ(docx.find(K.lastSaved), nullptr);
  const TPropertySet odt =
      readWith(TDocumentPropertyProvider(), fixtures + "editing-duration-overflow.odt", {K.editingTime});
  EXPECT_EQ(odt.find(K.editingTime), nullptr);
  const struct {
    const char* text;
    const char* shown;
  } durations[] = {
      {"PT1H2M3S", "01:02:03"},
      {"P1DT1S", "24:00:01"},
      {"PT100000000H", "100000000:00:00"},
      {"PT99999999999999999999S", ""},
      {"P99999999999999999999999999999999999999D", ""},
  };
  // Worked: P1DT1S gives 24:00:01, a day counted as 24 hours with no day field; 100000000 hours
  // still fit and show in full; twenty-digit counts of seconds or days are beyond range and show
  // nothing.
  for (const auto& d : durations) EXPECT_EQ(docprops::isoDuration(d.text).displayText(), d.shown) << d.text;
}

TEST(DocumentProvider, PropertyPartsAreReadWithinABound) {
  // 17 KB packages whose parts inflate to 8 MiB of empty elements cost seconds and hundreds
  // of megabytes as a whole document each: such a part is left unread.
  const std::string fixtures = std::string(FOLIANT_SOURCE_DIR) + "/tests/fuzz/document_package/regressions/";
  // Each stored package must give an empty set for title and page count alike: an over-large part
  // yields nothing, not a partial read.
  for (const char* name : {"core-app-parts-8mb.docx", "meta-part-8mb.odt", "ooxml-and-odf-8mb-parts.docx"}) {
    EXPECT_TRUE(readWith(TDocumentPropertyProvider(), fixtures + name, {K.title, K.pageCount}).empty()) << name;
  }
  // A sound part with a long description (a few hundred KiB stay readable) keeps its title.
  test::TempDir dir;
  const std::string path = dir.path() + "/long.docx";
  // A 200,000-byte description makes the core part large but keeps it under the bound, so the
  // title beside it is still read.
  samples::writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                           {"docProps/core.xml",
                            "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>Long</dc:title>"
                            "<dc:description>" + std::string(200'000, 'x') + "</dc:description></cp:coreProperties>"}});
  EXPECT_EQ(text(readWith(TDocumentPropertyProvider(), path, {K.title}), K.title), "Long");
}

TEST(DocumentProvider, PdfInformation) {
  test::TempDir dir;
  const std::string path = dir.path() + "/paper.pdf";
  // ModDate D:20200102030405Z is a PDF date string; with Z it is 1577934245 s after 1970, checked
  // in nanoseconds.
  samples::writePdf(path, 3, {{"Title", "On Trees"}, {"Author", "Dee Botanist"}, {"ModDate", "D:20200102030405Z"}});
  const TPropertySet set = readWith(TDocumentPropertyProvider(), path, {K.title, K.authors, K.pageCount, K.lastSaved});
  EXPECT_EQ(text(set, K.title), "On Trees");
  EXPECT_EQ(text(set, K.authors), "Dee Botanist");
  // The page count follows the 3 pages passed to the writer, not an info entry.
  EXPECT_EQ(text(set, K.pageCount), "3");
  EXPECT_EQ(set.value(K.lastSaved).integer(), std::int64_t{1577934245} * 1'000'000'000);
}

TEST(DocumentProvider, DamagedPackagesGiveNothing) {
  test::TempDir dir;
  for (const char* name : {"/bad.odt", "/bad.docx", "/bad.pdf"}) {
    // The same 500 arbitrary bytes under three document extensions: each type's parser must fail
    // quietly with an empty set.
    test::writeBytes(dir.path() + name, 500);
    EXPECT_TRUE(readWith(TDocumentPropertyProvider(), dir.path() + name, {K.title, K.pageCount}).empty()) << name;
  }
}

// The reader stats a file before a provider opens it; a name swapped for a FIFO in between
// must neither block the provider's open nor be read.
TEST(Providers, ANameSwappedForAFifoAfterItsCheckIsNotRead) {
  test::TempDir dir;
  const TMusicPropertyProvider music;
  const TPicturePropertyProvider picture;
  const TVideoPropertyProvider video;
  const TDocumentPropertyProvider document;
  const struct {
    const char* name;
    const IPropertyProvider& provider;
    TPropertyKey key;
  } cases[] = {
      {"tune.mp3", music, K.title},         {"photo.png", picture, K.dimensions},
      {"clip.mp4", video, K.title},         {"letter.docx", document, K.title},
      {"sheet.odt", document, K.title},     {"paper.pdf", document, K.title},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name;
    test::writeBytes(path, 100);
    TPropertyFile file;
    // The stat and MIME type are taken while the path is still a regular file, as the reader would
    // before handing it on.
    ASSERT_TRUE(file.stat(path));
    file.mimeType = TMimeDatabase::system().typeForName(file.name);
    // accepts is checked first, so a failure here means the case no longer reaches read at all.
    ASSERT_TRUE(c.provider.accepts(file));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // A plain blocking open of a FIFO for reading waits until a writer opens it, so a provider
    // opening the path that way would hang the test; the read must also give no value.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TPropertySet out;
    TReadBudget budget;
    // read is called with the stale stat directly, bypassing readWith, which would stat the FIFO
    // afresh.
    c.provider.read(file, {c.key}, out, budget);
    EXPECT_EQ(text(out, c.key), "");
  }
}

// A SummaryInformation stream ([MS-OLEPS]): a code page (1252 unless given), a title in it,
// an author in UTF-16, a page count, a last-saved time (2020-01-01 unless given) and an
// editing time.
constexpr std::uint64_t k2020FileTime = 116444736000000000ULL + 15778800000000000ULL;
// Builds the stream byte by byte in little-endian order. Worked: 2+2+4 header bytes, 16 for the
// class id and 4 for the section count make 28; the 16-byte section id and its 4-byte offset end
// at 48, where the section begins.
std::string summaryStream(unsigned codePage = 1252, const std::string& title = std::string("Caf\xE9 A\0", 8),
                          std::uint64_t lastSaved = k2020FileTime) {
  std::string s;
  // u16 writes the low byte first; u32 and u64 build on it, appending straight to the stream.
  const auto u16 = [&](unsigned v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
  const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  const auto u64 = [&](std::uint64_t v) { u32(static_cast<std::uint32_t>(v)); u32(static_cast<std::uint32_t>(v >> 32)); };
  u16(0xFFFE); u16(0); u32(0x00020006);
  s.append(16, '\0');  // CLSID
  u32(1);
  const TPropertyKey fmt = pkey::keys().title;
  // The section is tagged with the format id of the title key.
  s.append(reinterpret_cast<const char*>(fmt.fmtid.data()), 16);
  u32(48);  // section offset
  // Section: size, count, 6 (id, offset) pairs, then the values.
  std::string values;
  std::vector<std::pair<std::uint32_t, std::string>> props;
  const auto prop = [&](std::uint32_t pid, const std::string& bytes) { props.emplace_back(pid, bytes); };
  // le encodes v in n little-endian bytes into a separate string, since each value is built apart
  // from the stream and placed after the table.
  const auto le = [](std::uint64_t v, int n) { std::string b; for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); return b; };
  // Each value starts with a 2-byte type and 2 zero bytes; the 2-byte code page is then padded to
  // 4.
  prop(1, le(2, 2) + le(0, 2) + le(codePage, 2) + le(0, 2));                        // VT_I2 code page
  // A string value is its byte count, the bytes as given and zero padding to a multiple of four:
  // the default 8-byte title needs none, the one-byte "x" three.
  prop(2, le(30, 2) + le(0, 2) + le(title.size(), 4) + title + std::string((4 - title.size() % 4) % 4, '\0'));  // VT_LPSTR
  // A wide string of 3 characters counting the terminator: 6 bytes plus 2 of padding.
  prop(4, le(31, 2) + le(0, 2) + le(3, 4) + std::string("J\0o\0\0\0", 6) + "\0\0");  // VT_LPWSTR
  prop(14, le(3, 2) + le(0, 2) + le(7, 4));                                         // VT_I4
  // The time is 8 bytes of 100 ns ticks, written as given so tests can pick edge ticks.
  prop(13, le(64, 2) + le(0, 2) + le(lastSaved, 8));                                 // VT_FILETIME
  // 90 minutes in 100 ns ticks: 90 x 60 x 10,000,000 = 54,000,000,000.
  prop(10, le(64, 2) + le(0, 2) + le(90ULL * 60 * 10'000'000, 8));                  // 90 minutes
  // The section header holds a 4-byte size and a 4-byte count, then 8 bytes per (id, offset) pair;
  // with six properties that is 56, where the first value starts.
  const std::uint32_t header = 8 + static_cast<std::uint32_t>(props.size()) * 8;
  std::string table;
  std::uint32_t offset = header;
  // Offsets count from the section's start, so each value's offset is the header plus all values
  // before it; after the loop offset is the whole section's size.
  for (const auto& [pid, bytes] : props) {
    table += le(pid, 4) + le(offset, 4);
    values += bytes;
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  // Size and count follow the stream header directly, before the table.
  u32(offset);
  u32(static_cast<std::uint32_t>(props.size()));
  (void)u64;
  return s + table + values;
}

// Hands back the preset summary stream, an empty second stream and success for any path, so tests
// control exactly what the document provider sees.
class FakeOleReader : public IOleSummaryReader {
public:
  std::string summary;
  bool readSummaryStreams(const std::string&, std::string& out, std::string& doc) const override {
    out = summary;
    doc.clear();
    return true;
  }
};

TEST(OlePropertySet, ParsesStringsNumbersAndTimes) {
  const TOlePropertySet set = TOlePropertySet::parse(summaryStream());
  // The code-page title is converted to UTF-8, and the trailing zero byte is not part of the shown
  // text.
  EXPECT_EQ(set.value(olepid::kTitle).displayText(), "Caf\xC3\xA9 A");
  EXPECT_EQ(set.value(olepid::kAuthor).displayText(), "Jo");
  EXPECT_EQ(set.value(olepid::kPageCount).integer(), 7);
  // The default tick count less the 1601-to-1970 offset, divided by ten million, is 1577880000 s,
  // checked in nanoseconds.
  EXPECT_EQ(set.value(olepid::kLastSaved).integer(), std::int64_t{1577880000} * 1'000'000'000);
  // The editing time is read as a duration, not a time point: 90 minutes shows as 01:30:00.
  EXPECT_EQ(set.duration(olepid::kEditTime).displayText(), "01:30:00");
  // No word count was written, so its value is empty.
  EXPECT_TRUE(set.value(olepid::kWordCount).empty());
}

TEST(OlePropertySet, CodePage1200TitlesAreUtf16) {
  // 8-bit string properties of a property set in code page 1200 hold UTF-16 text.
  const std::string title("R\0\xE9\0s\0u\0m\0\xE9\0\0\0", 14);
  // Code page 1200 is UTF-16 little-endian: the title bytes come in pairs with a two-byte
  // terminator and convert to UTF-8.
  const TOlePropertySet set = TOlePropertySet::parse(summaryStream(1200, title));
  EXPECT_EQ(set.value(olepid::kTitle).displayText(), "R\xC3\xA9sum\xC3\xA9");
}

TEST(OlePropertySet, BytesTheCodePageLacksAreDropped) {
  // 0x81, 0x8D and 0x90 stand for nothing in code page 1252.
  const TOlePropertySet set = TOlePropertySet::parse(summaryStream(1252, std::string("A\x81\x8D\x90" "B\0", 6)));
  // Undefined bytes are left out, not replaced, so only the letters around them remain.
  EXPECT_EQ(set.value(olepid::kTitle).displayText(), "AB");
}

TEST(OlePropertySet, StringsFollowEveryCodePageTheSetNames) {
  // Each code page by iconv's own name (Mac code pages are not "CP" + number there); one
  // iconv lacks shows U+FFFD for its letters, never 1252's.
  const struct {
    unsigned codePage;
    std::string bytes;
    const char* title;
  } cases[] = {
      {10000, "Caf\x8E cr\x8Fme", "Caf\xC3\xA9 cr\xC3\xA8me"},
      {10007, "\x8F\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {10029, "\x80", "\xC3\x84"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {28591, "Caf\xE9", "Caf\xC3\xA9"},
      {28597, "\xD9\xEC\xDD\xE3\xE1", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
      {1201, std::string("\0C\0a\0f\0\xE9\0\0", 10), "Caf\xC3\xA9"},
      {0, "Caf\xE9", "Caf\xC3\xA9"},
      {10004, "Caf\xE9", "Caf\xEF\xBF\xBD"},
      {4711, "Caf\xE9\xE9", "Caf\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  // Each case appends one zero byte as the terminator, and the code page written into the stream
  // decides the conversion. Code page 0 gives the same result as 28591 for the same bytes, 1201
  // reads them as big-endian UTF-16, and an unknown number such as 4711 turns each undecodable
  // byte into its own U+FFFD.
  for (const auto& c : cases) {
    const TOlePropertySet set = TOlePropertySet::parse(summaryStream(c.codePage, c.bytes + std::string(1, '\0')));
    EXPECT_EQ(set.value(olepid::kTitle).displayText(), c.title) << c.codePage;
  }
  // The crafted property set (title "Café crème", author "Zoë" in Mac Roman) read as 1252
  // gave "CafŽ crme".
  const std::string fixture = test::readFile(std::string(FOLIANT_SOURCE_DIR) +
                                             "/tests/fuzz/ole_property_set/regressions/mac-roman-title.bin");
  // A stored property set whose strings are in Mac Roman must convert by its stated code page for
  // both title and author.
  const TOlePropertySet mac = TOlePropertySet::parse(fixture);
  EXPECT_EQ(mac.value(olepid::kTitle).displayText(), "Caf\xC3\xA9 cr\xC3\xA8me");
  EXPECT_EQ(mac.value(olepid::kAuthor).displayText(), "Zo\xC3\xAB");
}

TEST(OlePropertySet, TimesTheColumnCannotShowAreNoTime) {
  // 100 ns ticks since 1601: the column holds 1677 to 2262.
  const struct {
    std::uint64_t ticks;
    bool shown;
  } cases[] = {
      {k2020FileTime, true},
      {116444736000000000ULL / 2, true},            // 1785
      {116444736000000000ULL + 92233720368547758ULL, true},   // 2262-04-11, the last 100 ns shown
      {116444736000000000ULL + 92233720368547759ULL, false},  // the next tick
      {0x7FFFFFFFFFFFFFFFULL, false},               // year 30828
      {0x8000000000000000ULL, false},               // negative as a signed count
      {10'000'000ULL * 86400 * 365 * 50, false},    // 1651
  };
  // Worked: subtracting 116444736000000000 turns ticks since 1601 into ticks since 1970, and the
  // value holds nanoseconds in a signed 64-bit count. 92233720368547758 ticks times 100 still
  // fits; one tick more overflows, so it is no time. Counts before 1677, such as the 1651 case,
  // fall out of range the other way, and 0x8000000000000000 is negative read as signed.
  for (const auto& c : cases) {
    // Each case writes the title "x" so only the last-saved time varies.
    const TPropertyValue value = TOlePropertySet::parse(summaryStream(1252, "x", c.ticks)).value(olepid::kLastSaved);
    EXPECT_EQ(!value.empty(), c.shown) << c.ticks;
  }
}

TEST(OlePropertySet, CutStreamsThrowWithTheOffset) {
  const std::string whole = summaryStream();
  // Cuts at 0, nothing at all; 30, inside the section id spanning 28 to 44; 60, inside the first
  // (id, offset) pair spanning 56 to 64; and three bytes short of the end, inside the last value.
  // Each must throw a runtime_error naming an offset; a parse that returns counts as a failure.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{30}, std::size_t{60}, whole.size() - 3}) {
    try {
      (void)TOlePropertySet::parse(whole.substr(0, cut));
      ADD_FAILURE() << "no error at " << cut;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos);
    }
  }
}

TEST(DocumentProvider, OleDocumentsGoThroughThePluggedReader) {
  test::TempDir dir;
  const std::string path = dir.path() + "/old.doc";
  test::writeBytes(path, 512);
  auto reader = std::make_shared<FakeOleReader>();
  reader->summary = summaryStream();
  const TPropertySet set = readWith(TDocumentPropertyProvider(reader), path, {K.title, K.pageCount});
  // The page count 7 can only come from the fake reader's stream, not from the file's 512
  // arbitrary bytes; the same file with no reader gives an empty set.
  EXPECT_EQ(text(set, K.pageCount), "7");
  // Without a reader, compound files are left alone.
  EXPECT_TRUE(readWith(TDocumentPropertyProvider(), path, {K.title}).empty());
}

TEST(GeneralProvider, FileSystemFacts) {
  test::TempDir dir;
  const std::string file = dir.path() + "/tune.mp3";
  test::writeBytes(file, 1234);
  // 0640 shows as -rw-r-----.
  chmod(file.c_str(), 0640);
  // The link holds a relative target, which is shown as written, not resolved.
  ASSERT_EQ(symlink("tune.mp3", (dir.path() + "/link.mp3").c_str()), 0);
  const TGeneralPropertyProvider general;
  const std::vector<TPropertyKey> keys{K.size, K.attributes, K.itemType, K.perceivedType, K.linkTarget,
                                       K.folderName, K.parentFolder, K.owner, K.fullPath};
  const TPropertySet set = readWith(general, file, keys);
  EXPECT_EQ(text(set, K.size), "1234");
  EXPECT_EQ(text(set, K.attributes), "-rw-r-----");
  EXPECT_EQ(text(set, K.itemType), "MP3 audio");
  EXPECT_EQ(text(set, K.perceivedType), "Audio");
  // A regular file has no link target at all, not an empty one.
  EXPECT_EQ(set.find(K.linkTarget), nullptr);
  EXPECT_EQ(text(set, K.parentFolder), dir.path());
  EXPECT_EQ(text(set, K.fullPath), file);
  EXPECT_EQ(text(set, K.owner), ownerName(getuid()));
  const TPropertySet link = readWith(general, dir.path() + "/link.mp3", keys);
  EXPECT_EQ(text(link, K.linkTarget), "tune.mp3");
  // The link is described as a link, not as the file it points to: its attributes start with l.
  EXPECT_EQ(text(link, K.attributes).front(), 'l');
  // Nothing here is marked encrypted by the file system: no file, folder or link says so
  // either way.
  for (const std::string& path : {file, dir.path(), dir.path() + "/link.mp3"})
    EXPECT_EQ(readWith(general, path, {K.encryption}).find(K.encryption), nullptr) << path;
}

TEST(GeneralProvider, CommentFromTheDesktopAttribute) {
  test::TempDir dir;
  const std::string file = dir.path() + "/note.txt";
  test::writeBytes(file, 1);
  const std::string comment = "  checked twice ";
  // Setting the attribute can fail where the file system keeps no user attributes; the test skips
  // there rather than fails.
  if (setxattr(file.c_str(), "user.xdg.comment", comment.data(), comment.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  // Leading and trailing spaces of the attribute are trimmed from the shown comment.
  EXPECT_EQ(text(readWith(TGeneralPropertyProvider(), file, {K.comment}), K.comment), "checked twice");
}

// Past the file's deadline (a share where every question takes seconds) the provider gives
// what its stat holds and asks the file system nothing more; the read counts as cut short,
// so the missing values are read again next time.
TEST(GeneralProvider, PastTheDeadlineOnlyWhatTheStatHoldsIsGiven) {
  test::TempDir dir;
  const std::string file = dir.path() + "/note.txt";
  test::writeBytes(file, 7);
  ASSERT_EQ(symlink("note.txt", (dir.path() + "/link.txt").c_str()), 0);
  const std::string comment = "kept";
  // Whether the comment can be checked depends on the file system; the deadline checks run either
  // way.
  const bool keepsAttributes = setxattr(file.c_str(), "user.xdg.comment", comment.data(), comment.size(), 0) == 0;
  for (const std::string& path : {file, dir.path() + "/link.txt"}) {
    SCOPED_TRACE(path);
    TPropertyFile stat;
    ASSERT_TRUE(stat.stat(path));
    stat.mimeType = TMimeDatabase::system().typeForName(stat.name);
    const TGeneralPropertyProvider general;
    TPropertySet late;
    // This budget is built from the current clock reading; the expectations below show the
    // provider treats it as already past.
    TReadBudget spent(TReadBudget::kDefaultBytes, TReadBudget::kDefaultTime, TReadBudget::Clock::now(), nullptr);
    // Of size, comment and link target only the size, which the stat holds, comes back, and the
    // budget is marked cut short so a later read fills the rest.
    general.read(stat, {K.size, K.comment, K.linkTarget}, late, spent);
    EXPECT_TRUE(spent.cutShort());
    EXPECT_EQ(late.find(K.comment), nullptr);
    EXPECT_EQ(late.find(K.linkTarget), nullptr);
    EXPECT_NE(late.find(K.size), nullptr);
    TPropertySet inTime;
    TReadBudget budget;
    // A default budget reads the rest in time and is not marked cut short.
    general.read(stat, {K.comment, K.linkTarget}, inTime, budget);
    EXPECT_FALSE(budget.cutShort());
    // The target is checked for the link only; the comment only for the file, and only where the
    // attribute was kept.
    if (path != file) {
      EXPECT_EQ(text(inTime, K.linkTarget), "note.txt");
    } else if (keepsAttributes) {
      EXPECT_EQ(text(inTime, K.comment), "kept");
    }
  }
}

// Worked: 01777 on a folder has sticky with others' execute, shown as t in the last place; 04755
// has set-user-id with owner execute, shown as s; 02644 has set-group-id without group execute,
// shown as a capital S.
TEST(PermissionText, SpecialBits) {
  EXPECT_EQ(permissionText(S_IFDIR | 01777), "drwxrwxrwt");
  EXPECT_EQ(permissionText(S_IFREG | 04755), "-rwsr-xr-x");
  EXPECT_EQ(permissionText(S_IFREG | 02644), "-rw-r-Sr--");
}

} // namespace
} // namespace foliant
