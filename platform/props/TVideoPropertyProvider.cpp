#include "platform/props/TVideoPropertyProvider.h"

#include <MediaInfo/MediaInfo.h>

#include <array>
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

// MediaInfo's own name of a field first, then the names its tags go by where MediaInfo
// passes them on as the container stores them: Matroska tags as ffmpeg writes them
// ("ARTIST"), QuickTime metadata keys ("composer").
struct TextField {
  TPropertyKey pkey::Keys::*key;
  std::array<const wchar_t*, 3> fields;
};
constexpr TextField kTextFields[] = {
    {&pkey::Keys::encodedBy, {L"EncodedBy", L"ENCODED_BY"}},
    {&pkey::Keys::producer, {L"Producer", L"PRODUCER", L"producer"}},
    {&pkey::Keys::publisher, {L"Publisher", L"PUBLISHER", L"publisher"}},
    {&pkey::Keys::subtitle, {L"Subtitle", L"SUBTITLE"}},
    {&pkey::Keys::writer, {L"Written_By", L"WRITTEN_BY", L"LYRICIST"}},
    {&pkey::Keys::parentalRating, {L"LawRating", L"LAW_RATING"}},
    {&pkey::Keys::copyright, {L"Copyright", L"COPYRIGHT", L"copyright"}},
    {&pkey::Keys::artist, {L"Performer", L"ARTIST", L"artist"}},
    {&pkey::Keys::albumTitle, {L"Album", L"ALBUM", L"album"}},
    {&pkey::Keys::genre, {L"Genre", L"GENRE", L"genre"}},
    {&pkey::Keys::composer, {L"Composer", L"COMPOSER", L"composer"}},
    {&pkey::Keys::conductor, {L"Conductor", L"CONDUCTOR", L"conductor"}},
    {&pkey::Keys::title, {L"Title", L"TITLE"}},
    {&pkey::Keys::comment, {L"Comment", L"COMMENT", L"comment"}},
    {&pkey::Keys::dateEncoded, {L"Encoded_Date"}},
};
// An AVI's INFO entries that MediaInfo names for what they mean in a film: IART (the artist)
// as the director, IPRD (the product, the album) as the original source, IMUS as the music's
// author.
constexpr TextField kRiffFields[] = {
    {&pkey::Keys::artist, {L"Director"}},
    {&pkey::Keys::albumTitle, {L"OriginalSourceForm/Name"}},
    {&pkey::Keys::composer, {L"MusicBy"}},
};
constexpr std::array<const wchar_t*, 3> kYearFields = {L"Recorded_Date", L"DATE", L"date"};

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
    const auto first = [&](const std::array<const wchar_t*, 3>& fields) {
      for (const wchar_t* field : fields) {
        if (field == nullptr) break;
        std::string text = get(field);
        if (!text.empty()) return text;
      }
      return std::string();
    };
    const bool riff = get(L"Format") == "AVI";
    const auto number = [&](const wchar_t* field) -> std::int64_t {
      const std::string text = get(field);
      return text.empty() ? 0 : std::atoll(text.c_str());
    };
    for (const TPropertyKey& key : wanted) {
      TPropertyValue value;
      for (const TextField& f : kTextFields) {
        if (k.*f.key == key) value = trimmedText(first(f.fields));
      }
      for (const TextField& f : kRiffFields) {
        if (riff && k.*f.key == key && value.empty()) value = trimmedText(first(f.fields));
      }
      if (key == k.year) value = media::yearValue(first(kYearFields));
      if (key == k.length) value = media::lengthValue(number(L"Duration") / 1000);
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
