#pragma once
// The shell property keys the property providers fill, by name. Format GUIDs as published
// for the Windows property system; EXIF-based keys use the EXIF tag number as property id.

#include "platform/props/TPropertyKey.h"

namespace foliant::pkey {

// Format GUIDs in text form.
inline constexpr const char* kFmtPhoto = "{14B81DA1-0135-4D31-96D9-6CBFC9671A99}";
inline constexpr const char* kFmtMusic = "{56A3372E-CE9C-11D2-9F0E-006097C686F6}";
inline constexpr const char* kFmtSummary = "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}";
inline constexpr const char* kFmtMedia = "{64440492-4C8B-11D1-8B70-080036B11A03}";
inline constexpr const char* kFmtStorage = "{B725F130-47EF-101A-A5F1-02608C9EEBAC}";
inline constexpr const char* kFmtImage = "{6444048F-4C8B-11D1-8B70-080036B11A03}";
inline constexpr const char* kFmtItemPath = "{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}";
inline constexpr const char* kFmtAudio = "{64440490-4C8B-11D1-8B70-080036B11A03}";
inline constexpr const char* kFmtItemType = "{28636AA6-953D-11D2-B5D6-00C04FD918D0}";
inline constexpr const char* kFmtOwner = "{9B174B34-40FF-11D2-A27E-00C04FC30871}";
inline constexpr const char* kFmtDocSummary = "{D5CDD502-2E9C-101B-9397-08002B2CF9AE}";
inline constexpr const char* kFmtFileVersion = "{0CEF7D53-FA64-11D1-A203-0000F81FEDEE}";
inline constexpr const char* kFmtLinkTarget = "{B9B4B3FC-2B51-4A42-B5D8-324146AFCF25}";
inline constexpr const char* kFmtPerceivedType = "{1E3EE840-BC2B-476C-8237-2ACD1A839B22}";
inline constexpr const char* kFmtShared = "{EF884C5B-2BFE-41BB-AAE5-76EEDF4F9902}";
inline constexpr const char* kFmtEncryption = "{90E5E14E-648B-4826-B2AA-ACAF790E3513}";
inline constexpr const char* kFmtExifVersion = "{D35F743A-EB2E-47F2-A286-844132CB1427}";
inline constexpr const char* kFmtFocalLength35 = "{A0E74609-B84D-4F49-B860-462BD9971F98}";
inline constexpr const char* kFmtLensMaker = "{E6DDCAF7-29C5-4F0A-9A68-D19412EC7090}";
inline constexpr const char* kFmtLensModel = "{E1277516-2B5F-4869-89B1-2E585BD38B7A}";
inline constexpr const char* kFmtDateEncoded = "{2E4B640D-5019-46D8-8881-55414CC5CAA0}";
// Our own format for the two short-name columns, which are no shell properties.
inline constexpr const char* kFmtShortNames = "{5F0C2E7A-3B1D-4C8E-9A6F-2D4B8E1C7A90}";

// The keys, made from the texts above on first use.
struct Keys {
  // Storage and item
  TPropertyKey size, dateModified, dateCreated, dateAccessed, attributes, folderName;
  TPropertyKey itemType, itemTypeOld, parentFolder, fullPath, owner, perceivedType;
  TPropertyKey linkTarget, shared, encryption, fileVersion;
  // Summary and document summary
  TPropertyKey title, authors, comment, pageCount, wordCount, editingTime, lastSaved, lastPrinted, company;
  // Pictures
  TPropertyKey dimensions, bitDepth, horizontalResolution, verticalResolution, width, height;
  TPropertyKey exifVersion, focalLength35, lensMaker, lensModel;
  // Media, music and audio
  TPropertyKey year, rating, length, bitRate, dateEncoded, encodedBy, producer, publisher, subtitle;
  TPropertyKey writer, parentalRating, copyright, artist, albumTitle, genre, conductor, trackNumber;
  TPropertyKey albumArtist, albumId, beatsPerMinute, composer, mood, partOfSet;
  // Short names
  TPropertyKey shortPath, shortName;
};

[[nodiscard]] const Keys& keys();

// A key of the photo format whose property id is the EXIF tag number.
[[nodiscard]] TPropertyKey photo(std::uint32_t exifTag);
[[nodiscard]] bool isPhotoKey(const TPropertyKey& key);

} // namespace foliant::pkey
