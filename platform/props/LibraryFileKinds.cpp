/*
 * Sorts files into music, video, picture and document kinds by their MIME type, and tells which
 * property keys each kind's reader fills. Every file test first requires a regular file, so
 * directories and other entries always answer false or None. The key tests compare a key with a
 * list of members of the shared key table. Each list holds pointers to members, and isOneOf
 * resolves them against pkey::keys() at call time, so a field is named once and no key values are
 * copied here.
 */
#include "platform/props/LibraryFileKinds.h"

#include <initializer_list>

#include "platform/props/ShellPropertyKeys.h"

namespace foliant::filekind {
namespace {

using Member = TPropertyKey pkey::Keys::*;

// A linear scan that returns true at the first member whose key in the table equals `key`, and
// false for an empty list.
bool isOneOf(const TPropertyKey& key, std::initializer_list<Member> members) {
  const pkey::Keys& k = pkey::keys();
  for (const Member member : members) {
    if (k.*member == key) return true;
  }
  return false;
}

} // namespace

// The prefix test takes any subtype: "audio/mpeg" and "audio/flac" both count, while an empty MIME
// type never does.
bool isMusic(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("audio/"); }

bool isVideo(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("video/"); }

bool isPicture(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("image/"); }

// Checks run from most to least specific: PDF exactly, then the two family prefixes, then a closed
// list of single OLE types. Any other type gives None, even another "application/vnd.ms-" one.
Document documentKind(const TPropertyFile& file) {
  if (!file.isRegular()) return Document::None;
  const std::string_view mime = file.mimeType;
  if (mime == "application/pdf") return Document::Pdf;
  if (mime.starts_with("application/vnd.openxmlformats-officedocument.")) return Document::Ooxml;
  if (mime.starts_with("application/vnd.oasis.opendocument.")) return Document::Odf;
  if (mime == "application/msword" || mime == "application/vnd.ms-excel" || mime == "application/vnd.ms-powerpoint" ||
      mime == "application/vnd.visio" || mime == "application/x-msi" || mime == "application/x-ole-storage" ||
      mime == "application/vnd.ms-publisher" || mime == "application/vnd.ms-word.template.macroenabled.12") {
    return Document::Ole;
  }
  return Document::None;
}

bool isMusicKey(const TPropertyKey& key) {
  using K = pkey::Keys;
  // A key may sit in several lists. Title is here and in the video, picture and document lists,
  // parentalRating is only in the video list, and mood and beatsPerMinute are only here.
  return isOneOf(key, {&K::artist, &K::albumTitle, &K::genre, &K::conductor, &K::albumArtist, &K::composer, &K::mood,
                       &K::partOfSet, &K::copyright, &K::encodedBy, &K::producer, &K::publisher, &K::writer,
                       &K::subtitle, &K::title, &K::comment, &K::year, &K::trackNumber, &K::beatsPerMinute,
                       &K::length, &K::bitRate, &K::dateEncoded, &K::rating});
}

bool isVideoKey(const TPropertyKey& key) {
  using K = pkey::Keys;
  return isOneOf(key, {&K::encodedBy, &K::producer, &K::publisher, &K::subtitle, &K::writer, &K::parentalRating,
                       &K::copyright, &K::artist, &K::albumTitle, &K::genre, &K::composer, &K::conductor, &K::title,
                       &K::comment, &K::dateEncoded, &K::year, &K::length, &K::bitRate, &K::rating,
                       &K::trackNumber});
}

bool isPictureKey(const TPropertyKey& key) {
  using K = pkey::Keys;
  // Either test suffices: a key accepted by pkey::isPhotoKey counts without appearing in the list
  // below.
  return pkey::isPhotoKey(key) ||
         isOneOf(key, {&K::width, &K::height, &K::dimensions, &K::bitDepth, &K::horizontalResolution,
                       &K::verticalResolution, &K::exifVersion, &K::focalLength35, &K::lensMaker, &K::lensModel,
                       &K::title, &K::authors, &K::comment});
}

bool isDocumentKey(const TPropertyKey& key) {
  using K = pkey::Keys;
  // One list serves every document kind. A given kind may fill only some of it: readPdf sets
  // title, authors, lastSaved and pageCount.
  return isOneOf(key, {&K::title, &K::authors, &K::comment, &K::pageCount, &K::wordCount, &K::editingTime,
                       &K::lastSaved, &K::lastPrinted, &K::company});
}

} // namespace foliant::filekind
