#include "platform/props/TMusicPropertyProvider.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisproperties.h>
#include <taglib/wavfile.h>
#include <taglib/tag.h>

#include <cmath>
#include <mutex>
#include <optional>

#include "platform/props/LibraryFileKinds.h"
#include "platform/props/MediaText.h"
#include "platform/props/OggTheoraLength.h"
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

// Text tags by TagLib's unified property names (their keys are filekind::isMusicKey's), then
// the names Vorbis comments use for the same (TagLib passes those on as they are).
struct TextTag {
  TPropertyKey pkey::Keys::*key;
  const char* property;
  const char* vorbisName = nullptr;
};
constexpr TextTag kTextTags[] = {
    {&pkey::Keys::artist, "ARTIST"},         {&pkey::Keys::albumTitle, "ALBUM"},
    {&pkey::Keys::genre, "GENRE"},           {&pkey::Keys::conductor, "CONDUCTOR"},
    {&pkey::Keys::albumArtist, "ALBUMARTIST"}, {&pkey::Keys::composer, "COMPOSER"},
    {&pkey::Keys::mood, "MOOD"},             {&pkey::Keys::partOfSet, "DISCNUMBER"},
    {&pkey::Keys::copyright, "COPYRIGHT"},   {&pkey::Keys::encodedBy, "ENCODEDBY"},
    {&pkey::Keys::producer, "PRODUCER"},     {&pkey::Keys::publisher, "LABEL", "ORGANIZATION"},
    {&pkey::Keys::writer, "LYRICIST"},       {&pkey::Keys::subtitle, "SUBTITLE"},
    {&pkey::Keys::title, "TITLE"},           {&pkey::Keys::comment, "COMMENT", "DESCRIPTION"},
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
//
// A Vorbis stream states its nominal rate (the encoder's target) in its identification header:
// that is the rate it was encoded at, where TagLib's average counts the stream's pages.
std::int64_t bitsPerSecond(const TagLib::FileRef& ref, const TagLib::AudioProperties& audio) {
  const std::int64_t average = static_cast<std::int64_t>(audio.bitrate()) * 1000;
  if (const auto* vorbis = dynamic_cast<const TagLib::Vorbis::Properties*>(&audio)) {
    return vorbis->bitrateNominal() > 0 ? vorbis->bitrateNominal() : average;
  }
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

// A WAV file's INFO entries that TagLib's property names leave out (it maps only the basic
// ones): ICOP, the copyright.
void addRiffInfo(const TagLib::FileRef& ref, TagLib::PropertyMap& map) {
  auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file());
  if (wav == nullptr || !wav->hasInfoTag() || map.contains("COPYRIGHT")) return;
  const TagLib::String copyright = wav->InfoTag()->fieldText("ICOP");
  if (!copyright.isEmpty()) map.insert("COPYRIGHT", TagLib::StringList(copyright));
}

// A Theora video named as Ogg sound (".ogg"), which TagLib does not read: its length.
void readTheoraLength(const OutsideFile& opened, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
                      TReadBudget& budget) {
  const pkey::Keys& k = pkey::keys();
  const std::string head = budget.readBytes(opened.fd(), 0, 4096);
  if (!head.starts_with("OggS")) return;
  const std::uint64_t size = opened.size();
  const std::uint64_t tailAt = size > ogg::kLastPageBytes ? size - ogg::kLastPageBytes : 0;
  const std::optional<double> seconds =
      ogg::theoraSeconds(head, budget.readBytes(opened.fd(), tailAt, static_cast<std::size_t>(size - tailAt)));
  if (!seconds) return;
  for (const TPropertyKey& key : wanted) {
    if (key == k.length) out.set(key, media::lengthFromMilliseconds(std::llround(*seconds * 1000)));
  }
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
  bool wantsCopyright = false;
  for (const TPropertyKey& key : wanted) {
    wantsAudio = wantsAudio || key == k.length || key == k.bitRate;
    wantsCopyright = wantsCopyright || key == k.copyright;
  }
  try {
    const OutsideFile opened = OutsideFile::open(file.path);
    // Embedded pictures are cut out by their lengths: the tags never need them. Other kinds
    // keep theirs elsewhere, or none, and are read as they are.
    const bool mayHoldPictures =
        file.mimeType == "audio/mpeg" || file.mimeType == "audio/flac" || file.mimeType == "audio/x-flac";
    const TTagView view = !mayHoldPictures ? TTagView(opened.size())
                                           : TTagView::withoutPictures(opened.size(), [&](std::uint64_t at, std::size_t n) {
                                               return budget.readBytes(opened.fd(), at, n);
                                             });
    // The tags first, alone: they are cheap, and a budget spent on the audio later keeps them.
    TReadOnlyTagStream tagStream(file.name, opened.fd(), view, budget);
    const TagLib::FileRef tags(&tagStream, false);
    if (tags.isNull()) {
      if (wantsAudio) readTheoraLength(opened, wanted, out, budget);
      return;
    }
    TagLib::PropertyMap map;
    if (tags.tag() != nullptr) map = tags.file()->properties();
    if (wantsCopyright) addRiffInfo(tags, map);
    // The length and rate may cost a walk over the whole file: once the budget is spent
    // each step of it costs a flag test (an exception would leak what the library's
    // constructors hold).
    TReadOnlyTagStream audioStream(file.name, opened.fd(), view, budget);
    std::optional<TagLib::FileRef> audio;
    if (wantsAudio && !budget.exhausted()) audio.emplace(&audioStream, true, TagLib::AudioProperties::Fast);
    const auto value = [&](const TPropertyKey& key) -> TPropertyValue {
      for (const TextTag& t : kTextTags) {
        if (k.*t.key != key) continue;
        std::string text = firstValue(map, t.property);
        if (text.empty() && t.vorbisName != nullptr) text = firstValue(map, t.vorbisName);
        return trimmedText(std::move(text));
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
