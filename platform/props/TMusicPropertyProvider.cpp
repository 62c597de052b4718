#include "platform/props/TMusicPropertyProvider.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/tag.h>

#include <mutex>
#include <optional>

#include "platform/props/LibraryFileKinds.h"
#include "platform/props/MediaText.h"
#include "platform/os/OutsideFile.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TReadOnlyTagStream.h"

namespace foliant {
namespace {

// TagLib reports malformed files on stderr; a listing of a music folder must stay quiet.
class SilentTagLib : public TagLib::DebugListener {
public:
  void printMessage(const TagLib::String&) override {}
};

// Text tags by TagLib's unified property names (their keys are filekind::isMusicKey's).
struct TextTag {
  TPropertyKey pkey::Keys::*key;
  const char* property;
};
constexpr TextTag kTextTags[] = {
    {&pkey::Keys::artist, "ARTIST"},         {&pkey::Keys::albumTitle, "ALBUM"},
    {&pkey::Keys::genre, "GENRE"},           {&pkey::Keys::conductor, "CONDUCTOR"},
    {&pkey::Keys::albumArtist, "ALBUMARTIST"}, {&pkey::Keys::composer, "COMPOSER"},
    {&pkey::Keys::mood, "MOOD"},             {&pkey::Keys::partOfSet, "DISCNUMBER"},
    {&pkey::Keys::copyright, "COPYRIGHT"},   {&pkey::Keys::encodedBy, "ENCODEDBY"},
    {&pkey::Keys::producer, "PRODUCER"},     {&pkey::Keys::publisher, "LABEL"},
    {&pkey::Keys::writer, "LYRICIST"},       {&pkey::Keys::subtitle, "SUBTITLE"},
    {&pkey::Keys::title, "TITLE"},           {&pkey::Keys::comment, "COMMENT"},
};

std::string firstValue(const TagLib::PropertyMap& map, const char* name) {
  const auto it = map.find(name);
  if (it == map.end() || it->second.isEmpty()) return {};
  return it->second.front().to8Bit(true);
}

// The rate a file was encoded at, as players show it. A constant-rate MPEG stream has it in
// every frame header; TagLib's figure is the average over the bytes its encoder's tag
// counts, tag frame included, which reads 129 kbps for a 128 kbps file. Only a stream
// marked variable ("Xing", "VBRI") keeps the average, the one rate it has.
std::int64_t bitsPerSecond(const TagLib::FileRef& ref, const TagLib::AudioProperties& audio) {
  const std::int64_t average = static_cast<std::int64_t>(audio.bitrate()) * 1000;
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file());
  if (mpeg == nullptr) return average;
  const long offset = mpeg->firstFrameOffset();
  if (offset < 0) return average;
  const TagLib::MPEG::Header first(mpeg, offset, false);
  if (!first.isValid() || first.bitrate() <= 0 || first.frameLength() <= 0) return average;
  mpeg->seek(offset);
  const TagLib::ByteVector frame = mpeg->readBlock(static_cast<unsigned long>(first.frameLength()));
  if (frame.find("Xing") >= 0 || frame.find("VBRI") >= 0) return average;
  return static_cast<std::int64_t>(first.bitrate()) * 1000;
}

} // namespace

TMusicPropertyProvider::TMusicPropertyProvider() {
  static SilentTagLib silent;
  static std::once_flag once;
  std::call_once(once, [] { TagLib::setDebugListener(&silent); });
}

bool TMusicPropertyProvider::provides(const TPropertyKey& key) const {
  return filekind::isMusicKey(key);
}

bool TMusicPropertyProvider::accepts(const TPropertyFile& file) const {
  return filekind::isMusic(file);
}

void TMusicPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                  TPropertySet& out, TReadBudget& budget) const {
  const pkey::Keys& k = pkey::keys();
  bool wantsAudio = false;
  for (const TPropertyKey& key : wanted) wantsAudio = wantsAudio || key == k.length || key == k.bitRate;
  try {
    const OutsideFile opened = OutsideFile::open(file.path);
    // The tags first, alone: they are cheap, and a budget spent on the audio later keeps them.
    TReadOnlyTagStream tagStream(file.name, opened.fd(), static_cast<long>(opened.size()), budget);
    const TagLib::FileRef tags(&tagStream, false);
    if (tags.isNull()) return;
    TagLib::PropertyMap map;
    if (tags.tag() != nullptr) map = tags.file()->properties();
    // The length and rate may cost a walk over the whole file: once the budget is spent
    // each step of it costs a flag test (an exception would leak what the library's
    // constructors hold).
    TReadOnlyTagStream audioStream(file.name, opened.fd(), static_cast<long>(opened.size()), budget);
    std::optional<TagLib::FileRef> audio;
    if (wantsAudio && !budget.exhausted()) audio.emplace(&audioStream, true, TagLib::AudioProperties::Fast);
    const auto value = [&](const TPropertyKey& key) -> TPropertyValue {
      for (const TextTag& t : kTextTags) {
        if (k.*t.key == key) return trimmedText(firstValue(map, t.property));
      }
      if (key == k.year) return media::yearValue(firstValue(map, "DATE"));
      if (key == k.trackNumber) return media::leadingNumber(firstValue(map, "TRACKNUMBER"));
      if (key == k.beatsPerMinute) return media::leadingNumber(firstValue(map, "BPM"));
      if (key == k.rating) return media::leadingNumber(firstValue(map, "RATING"));
      if (key == k.dateEncoded) return trimmedText(firstValue(map, "ENCODINGTIME"));
      const TagLib::AudioProperties* properties = audio ? audio->audioProperties() : nullptr;
      if (properties == nullptr) return {};
      if (key == k.length) return media::lengthFromMilliseconds(properties->lengthInMilliseconds());
      if (key == k.bitRate) return media::bitRateValue(bitsPerSecond(*audio, *properties));
      return {};
    };
    for (const TPropertyKey& key : wanted) out.set(key, value(key));
  } catch (const std::exception&) {
    // A file TagLib cannot take apart gives empty cells.
  }
}

} // namespace foliant
