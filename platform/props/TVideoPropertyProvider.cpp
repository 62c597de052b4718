#include "platform/props/TVideoPropertyProvider.h"

#include <MediaInfo/MediaInfo.h>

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

struct TextField {
  TPropertyKey pkey::Keys::*key;
  const wchar_t* field;
};
constexpr TextField kTextFields[] = {
    {&pkey::Keys::encodedBy, L"EncodedBy"},    {&pkey::Keys::producer, L"Producer"},
    {&pkey::Keys::publisher, L"Publisher"},    {&pkey::Keys::subtitle, L"Subtitle"},
    {&pkey::Keys::writer, L"Written_By"},      {&pkey::Keys::parentalRating, L"LawRating"},
    {&pkey::Keys::copyright, L"Copyright"},    {&pkey::Keys::artist, L"Performer"},
    {&pkey::Keys::albumTitle, L"Album"},       {&pkey::Keys::genre, L"Genre"},
    {&pkey::Keys::composer, L"Composer"},      {&pkey::Keys::conductor, L"Conductor"},
    {&pkey::Keys::title, L"Title"},            {&pkey::Keys::comment, L"Comment"},
    {&pkey::Keys::dateEncoded, L"Encoded_Date"},
};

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
    const auto number = [&](const wchar_t* field) -> std::int64_t {
      const std::string text = get(field);
      return text.empty() ? 0 : std::atoll(text.c_str());
    };
    for (const TPropertyKey& key : wanted) {
      TPropertyValue value;
      for (const TextField& f : kTextFields) {
        if (k.*f.key == key) value = trimmedText(get(f.field));
      }
      if (key == k.year) value = media::yearValue(get(L"Recorded_Date"));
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
