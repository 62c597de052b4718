/*
 * Builds the named shell property keys once, each from a format text and a property id, and hands
 * them out by reference for the rest of the program. Photo keys are made on demand with the EXIF
 * tag number as the id, and a key counts as a photo key by its format alone.
 */
#include "platform/props/ShellPropertyKeys.h"

namespace foliant::pkey {
namespace {

TPropertyKey k(const char* fmt, std::uint32_t pid) { return TPropertyKey::parse(fmt, pid); }

// One id recurs under different formats (owner, itemTypeOld and fileVersion all use 4), so the
// format is what tells keys apart; the order of the assignments is free.
Keys makeKeys() {
  Keys s;
  s.size = k(kFmtStorage, 12);
  s.dateModified = k(kFmtStorage, 14);
  s.dateCreated = k(kFmtStorage, 15);
  s.dateAccessed = k(kFmtStorage, 16);
  s.attributes = k(kFmtStorage, 13);
  s.folderName = k(kFmtStorage, 2);
  // Item type gets two keys: id 11 of the item type format, and id 4 of the storage format.
  s.itemType = k(kFmtItemType, 11);
  s.itemTypeOld = k(kFmtStorage, 4);
  s.parentFolder = k(kFmtItemPath, 6);
  s.fullPath = k(kFmtItemPath, 7);
  s.owner = k(kFmtOwner, 4);
  s.perceivedType = k(kFmtPerceivedType, 3);
  s.linkTarget = k(kFmtLinkTarget, 2);
  s.shared = k(kFmtShared, 100);
  s.encryption = k(kFmtEncryption, 10);
  s.fileVersion = k(kFmtFileVersion, 4);

  s.title = k(kFmtSummary, 2);
  s.authors = k(kFmtSummary, 4);
  s.comment = k(kFmtSummary, 6);
  s.editingTime = k(kFmtSummary, 10);
  s.lastPrinted = k(kFmtSummary, 11);
  s.lastSaved = k(kFmtSummary, 13);
  s.pageCount = k(kFmtSummary, 14);
  s.wordCount = k(kFmtSummary, 15);
  s.company = k(kFmtDocSummary, 15);

  s.width = k(kFmtImage, 3);
  s.height = k(kFmtImage, 4);
  s.horizontalResolution = k(kFmtImage, 5);
  s.verticalResolution = k(kFmtImage, 6);
  s.bitDepth = k(kFmtImage, 7);
  s.dimensions = k(kFmtImage, 13);
  s.exifVersion = k(kFmtExifVersion, 100);
  s.focalLength35 = k(kFmtFocalLength35, 100);
  s.lensMaker = k(kFmtLensMaker, 100);
  s.lensModel = k(kFmtLensModel, 100);

  s.year = k(kFmtMusic, 5);
  s.artist = k(kFmtMusic, 2);
  s.albumTitle = k(kFmtMusic, 4);
  s.trackNumber = k(kFmtMusic, 7);
  s.genre = k(kFmtMusic, 11);
  s.albumArtist = k(kFmtMusic, 13);
  s.beatsPerMinute = k(kFmtMusic, 35);
  s.conductor = k(kFmtMusic, 36);
  s.partOfSet = k(kFmtMusic, 37);
  s.subtitle = k(kFmtMusic, 38);
  s.mood = k(kFmtMusic, 39);
  s.albumId = k(kFmtMusic, 100);
  s.rating = k(kFmtMedia, 9);
  s.copyright = k(kFmtMedia, 11);
  s.composer = k(kFmtMedia, 19);
  s.parentalRating = k(kFmtMedia, 21);
  s.producer = k(kFmtMedia, 22);
  s.writer = k(kFmtMedia, 23);
  s.publisher = k(kFmtMedia, 30);
  s.encodedBy = k(kFmtMedia, 36);
  s.length = k(kFmtAudio, 3);
  s.bitRate = k(kFmtAudio, 4);
  s.dateEncoded = k(kFmtDateEncoded, 100);

  s.shortPath = k(kFmtShortNames, 1);
  s.shortName = k(kFmtShortNames, 2);
  return s;
}

} // namespace

// A function-local static, so makeKeys runs once, on the first call, even when several threads
// call at once.
const Keys& keys() {
  static const Keys all = makeKeys();
  return all;
}

TPropertyKey photo(std::uint32_t exifTag) { return k(kFmtPhoto, exifTag); }

// Only the format is compared, so any tag number matches, 0 included; probe is built once and
// serves only for its format.
bool isPhotoKey(const TPropertyKey& key) {
  static const TPropertyKey probe = photo(0);
  return key.fmtid == probe.fmtid;
}

} // namespace foliant::pkey
