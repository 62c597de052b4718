#include "platform/props/TVideoPropertyProvider.h"

#include <MediaInfo/MediaInfo.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/props/LibraryFileKinds.h"
#include "platform/props/MediaText.h"
#include "platform/os/OutsideFile.h"
#include "platform/props/ShellPropertyKeys.h"

namespace foliant {
namespace {

using MediaInfoLib::Stream_General;

std::string fromWide(const std::wstring& text) {
  std::string out;
  for (const wchar_t c : text) utf8::append(out, static_cast<char32_t>(c));
  return out;
}

// MediaInfo's own name of a field, then the name its tag goes by in the file's container
// where MediaInfo passes that on as stored: Matroska tags as ffmpeg writes them ("ARTIST"),
// QuickTime metadata keys ("composer"), and an AVI's INFO entries that MediaInfo names for
// what they mean in a film (IART, the artist, as the director; IPRD, the product or album,
// as the original source; IMUS as the music's author).
enum Container { kMatroska, kQuickTime, kRiff, kOtherContainer };
struct TextField {
  TPropertyKey pkey::Keys::*key;
  const wchar_t* field;
  std::array<const wchar_t*, kOtherContainer> tagIn;  // by Container
};
constexpr TextField kTextFields[] = {
    {&pkey::Keys::encodedBy, L"EncodedBy", {L"ENCODED_BY"}},
    {&pkey::Keys::producer, L"Producer", {L"PRODUCER", L"producer"}},
    {&pkey::Keys::publisher, L"Publisher", {L"PUBLISHER", L"publisher"}},
    {&pkey::Keys::subtitle, L"Subtitle", {L"SUBTITLE"}},
    {&pkey::Keys::writer, L"Written_By", {L"WRITTEN_BY"}},
    {&pkey::Keys::parentalRating, L"LawRating", {L"LAW_RATING"}},
    {&pkey::Keys::copyright, L"Copyright", {L"COPYRIGHT", L"copyright"}},
    {&pkey::Keys::artist, L"Performer", {L"ARTIST", L"artist", L"Director"}},
    {&pkey::Keys::albumTitle, L"Album", {L"ALBUM", L"album", L"OriginalSourceForm/Name"}},
    {&pkey::Keys::genre, L"Genre", {L"GENRE", L"genre"}},
    {&pkey::Keys::composer, L"Composer", {L"COMPOSER", L"composer", L"MusicBy"}},
    {&pkey::Keys::conductor, L"Conductor", {L"CONDUCTOR", L"conductor"}},
    {&pkey::Keys::title, L"Title", {L"TITLE"}},
    {&pkey::Keys::comment, L"Comment", {L"COMMENT", L"comment"}},
    {&pkey::Keys::dateEncoded, L"Encoded_Date", {}},
    {&pkey::Keys::year, L"Recorded_Date", {L"DATE", L"date"}},
};

Container containerOf(const std::string& format) {
  if (format == "Matroska" || format == "WebM") return kMatroska;
  if (format == "MPEG-4") return kQuickTime;
  if (format == "AVI") return kRiff;
  return kOtherContainer;
}

// Feeds the file to MediaInfo from our own descriptor, following its seek requests, as far
// as the read budget goes.
void parse(MediaInfoLib::MediaInfo& info, int fd, std::int64_t size, TReadBudget& budget) {
  std::vector<char> buffer(64 * 1024);
  info.Option(L"ParseSpeed", L"0");
  info.Open_Buffer_Init(static_cast<ZenLib::int64u>(size), 0);
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t n = budget.read(fd, buffer.data(), buffer.size(), offset);
    if (n == 0) break;
    offset += n;
    const std::size_t status =
        info.Open_Buffer_Continue(reinterpret_cast<const ZenLib::int8u*>(buffer.data()), n);
    if ((status & 0x08) != 0) break;  // finished
    const ZenLib::int64u jump = info.Open_Buffer_Continue_GoTo_Get();
    if (jump != static_cast<ZenLib::int64u>(-1)) {
      offset = static_cast<std::uint64_t>(jump);
      info.Open_Buffer_Init(static_cast<ZenLib::int64u>(size), jump);
    }
  }
  info.Open_Buffer_Finalize();
}

} // namespace

bool TVideoPropertyProvider::provides(const TPropertyKey& key) const {
  return filekind::isVideoKey(key);
}

bool TVideoPropertyProvider::accepts(const TPropertyFile& file) const {
  return filekind::isVideo(file);
}

void TVideoPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                  TPropertySet& out, TReadBudget& budget) const {
  try {
    const OutsideFile opened = OutsideFile::open(file.path);
    MediaInfoLib::MediaInfo info;
    parse(info, opened.fd(), file.size, budget);
    const pkey::Keys& k = pkey::keys();
    const auto get = [&](const wchar_t* field) { return fromWide(info.Get(Stream_General, 0, field)); };
    std::optional<Container> container;  // asked for only where a field is empty
    const auto text = [&](const TextField& f) {
      std::string own = get(f.field);
      if (!own.empty()) return own;
      if (!container) container = containerOf(get(L"Format"));
      const wchar_t* tag = *container == kOtherContainer ? nullptr : f.tagIn[*container];
      return tag != nullptr ? get(tag) : std::string();
    };
    const auto number = [&](const wchar_t* field) -> std::int64_t {
      const std::string text = get(field);
      return text.empty() ? 0 : std::atoll(text.c_str());
    };
    for (const TPropertyKey& key : wanted) {
      TPropertyValue value;
      for (const TextField& f : kTextFields) {
        if (k.*f.key == key) value = key == k.year ? media::yearValue(text(f)) : trimmedText(text(f));
      }
      if (key == k.length) value = media::lengthFromMilliseconds(number(L"Duration"));
      if (key == k.bitRate) value = media::bitRateValue(number(L"OverallBitRate"));
      if (key == k.rating) value = media::leadingNumber(get(L"Rating"));
      if (key == k.trackNumber) value = media::leadingNumber(get(L"Track/Position"));
      out.set(key, std::move(value));
    }
  } catch (const std::exception&) {
    // Empty cells for what MediaInfo cannot read (OutsideFileError included).
  }
}

} // namespace foliant
