/*
 * Defines the key functions declared in the header. Each one either returns a field of the table
 * that pkey::keys() gives, or builds a key with pkey::photo from a fixed number. No function here
 * keeps a value between calls, so each call asks pkey again. The choice of field or number alone
 * decides which shell property a caller's column shows. Changing one definition moves only that
 * one column, and nothing else in this file depends on it.
 */
#include "app/columns/TMyShellColumns.h"

#include "platform/props/ShellPropertyKeys.h"

namespace foliant {

// Document and file keys come straight from named fields of the pkey::keys() table.
TPropertyKey TMyShellColumns::Company() { return pkey::keys().company; }
TPropertyKey TMyShellColumns::FileVersion() { return pkey::keys().fileVersion; }
TPropertyKey TMyShellColumns::Copyright() { return pkey::keys().copyright; }
TPropertyKey TMyShellColumns::LinkTargetPath() { return pkey::keys().linkTarget; }
TPropertyKey TMyShellColumns::FolderName() { return pkey::keys().folderName; }
TPropertyKey TMyShellColumns::FullPath() { return pkey::keys().fullPath; }
TPropertyKey TMyShellColumns::PerceivedType() { return pkey::keys().perceivedType; }
TPropertyKey TMyShellColumns::Shared() { return pkey::keys().shared; }
// Like its neighbours, this returns the table field; it shares no code with the other functions
// beyond the call to keys().
TPropertyKey TMyShellColumns::EncryptionStatus() { return pkey::keys().encryption; }
TPropertyKey TMyShellColumns::PageCount() { return pkey::keys().pageCount; }
TPropertyKey TMyShellColumns::WordCount() { return pkey::keys().wordCount; }
TPropertyKey TMyShellColumns::TotalEditingTime() { return pkey::keys().editingTime; }
TPropertyKey TMyShellColumns::DateLastSaved() { return pkey::keys().lastSaved; }
TPropertyKey TMyShellColumns::DateLastPrinted() { return pkey::keys().lastPrinted; }
// Built with pkey::photo rather than read from the table; the number passed is the only thing that
// selects the property.
TPropertyKey TMyShellColumns::DateTaken() { return pkey::photo(36867); }
TPropertyKey TMyShellColumns::CameraModel() { return pkey::photo(272); }
// Dimensions, Width and Height come from three separate table fields, so a caller can show any of
// them alone.
TPropertyKey TMyShellColumns::Dimensions() { return pkey::keys().dimensions; }
TPropertyKey TMyShellColumns::CameraManufacturer() { return pkey::photo(271); }
TPropertyKey TMyShellColumns::BitDepth() { return pkey::keys().bitDepth; }
TPropertyKey TMyShellColumns::HorizontalResolution() { return pkey::keys().horizontalResolution; }
TPropertyKey TMyShellColumns::Width() { return pkey::keys().width; }
TPropertyKey TMyShellColumns::VerticalResolution() { return pkey::keys().verticalResolution; }
TPropertyKey TMyShellColumns::Height() { return pkey::keys().height; }
TPropertyKey TMyShellColumns::ExifVersion() { return pkey::keys().exifVersion; }
// Event and the exposure, flash, focal length and ISO keys below it are all built with
// pkey::photo, each with its own number.
TPropertyKey TMyShellColumns::Event() { return pkey::photo(18248); }
TPropertyKey TMyShellColumns::ExposureBias() { return pkey::photo(37380); }
TPropertyKey TMyShellColumns::ExposureProgram() { return pkey::photo(34850); }
TPropertyKey TMyShellColumns::ExposureTime() { return pkey::photo(33434); }
TPropertyKey TMyShellColumns::FStop() { return pkey::photo(33437); }
TPropertyKey TMyShellColumns::FlashMode() { return pkey::photo(37385); }
TPropertyKey TMyShellColumns::FocalLength() { return pkey::photo(37386); }
// Unlike FocalLength, which calls pkey::photo, this reads a table field, so the two are obtained
// independently.
TPropertyKey TMyShellColumns::FocalLength35mm() { return pkey::keys().focalLength35; }
TPropertyKey TMyShellColumns::IsoSpeed() { return pkey::photo(34855); }
// Lens keys return to table fields, between keys built with pkey::photo.
TPropertyKey TMyShellColumns::LensMaker() { return pkey::keys().lensMaker; }
TPropertyKey TMyShellColumns::LensModel() { return pkey::keys().lensModel; }
TPropertyKey TMyShellColumns::LightSource() { return pkey::photo(37384); }
TPropertyKey TMyShellColumns::MeteringMode() { return pkey::photo(37383); }
// ExifOrientation is the last key in this file built with pkey::photo; every key from here to the
// end is a table field.
TPropertyKey TMyShellColumns::ExifOrientation() { return pkey::photo(274); }
// The remaining keys, from Year through PartOfSet, each return one table field by name.
TPropertyKey TMyShellColumns::Year() { return pkey::keys().year; }
TPropertyKey TMyShellColumns::Rating() { return pkey::keys().rating; }
TPropertyKey TMyShellColumns::Length() { return pkey::keys().length; }
TPropertyKey TMyShellColumns::DateEncoded() { return pkey::keys().dateEncoded; }
TPropertyKey TMyShellColumns::EncodedBy() { return pkey::keys().encodedBy; }
TPropertyKey TMyShellColumns::Producer() { return pkey::keys().producer; }
TPropertyKey TMyShellColumns::Publisher() { return pkey::keys().publisher; }
TPropertyKey TMyShellColumns::Subtitle() { return pkey::keys().subtitle; }
TPropertyKey TMyShellColumns::Writer() { return pkey::keys().writer; }
TPropertyKey TMyShellColumns::ParentalRating() { return pkey::keys().parentalRating; }
TPropertyKey TMyShellColumns::Artist() { return pkey::keys().artist; }
TPropertyKey TMyShellColumns::AlbumTitle() { return pkey::keys().albumTitle; }
TPropertyKey TMyShellColumns::Genre() { return pkey::keys().genre; }
TPropertyKey TMyShellColumns::Conductor() { return pkey::keys().conductor; }
TPropertyKey TMyShellColumns::TrackNumber() { return pkey::keys().trackNumber; }
TPropertyKey TMyShellColumns::BitRate() { return pkey::keys().bitRate; }
TPropertyKey TMyShellColumns::AlbumArtist() { return pkey::keys().albumArtist; }
TPropertyKey TMyShellColumns::AlbumId() { return pkey::keys().albumId; }
TPropertyKey TMyShellColumns::BeatsPerMinute() { return pkey::keys().beatsPerMinute; }
TPropertyKey TMyShellColumns::Composer() { return pkey::keys().composer; }
TPropertyKey TMyShellColumns::Mood() { return pkey::keys().mood; }
TPropertyKey TMyShellColumns::PartOfSet() { return pkey::keys().partOfSet; }

} // namespace foliant
