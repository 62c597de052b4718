/*
 * Declares sixty static functions that each return one TPropertyKey; their definitions follow the
 * same order in the .cpp file. With no constructor available, the class works only as a namespace:
 * callers write TMyShellColumns::Name(). It has no data members, so calls need no order and share
 * no state.
 */
#pragma once
// The shell property keys of the columns beyond the standard ones, one function per key.
// Never instantiated.

#include "platform/props/TPropertyKey.h"

namespace foliant {

// The functions take no arguments, so each one always names the same key; any choice between keys
// is left to the caller.
class TMyShellColumns {
public:
  // Deleting the default constructor turns any attempt to create an object into a compile error.
  TMyShellColumns() = delete;

  // Document and file properties come first, then photo and camera properties from DateTaken on,
  // then media properties from Year on.
  static TPropertyKey Company();
  static TPropertyKey FileVersion();
  static TPropertyKey Copyright();
  static TPropertyKey LinkTargetPath();
  static TPropertyKey FolderName();
  static TPropertyKey FullPath();
  static TPropertyKey PerceivedType();
  static TPropertyKey Shared();
  static TPropertyKey EncryptionStatus();
  static TPropertyKey PageCount();
  static TPropertyKey WordCount();
  static TPropertyKey TotalEditingTime();
  static TPropertyKey DateLastSaved();
  static TPropertyKey DateLastPrinted();
  static TPropertyKey DateTaken();
  static TPropertyKey CameraModel();
  static TPropertyKey Dimensions();
  static TPropertyKey CameraManufacturer();
  static TPropertyKey BitDepth();
  static TPropertyKey HorizontalResolution();
  static TPropertyKey Width();
  static TPropertyKey VerticalResolution();
  static TPropertyKey Height();
  static TPropertyKey ExifVersion();
  static TPropertyKey Event();
  static TPropertyKey ExposureBias();
  static TPropertyKey ExposureProgram();
  static TPropertyKey ExposureTime();
  static TPropertyKey FStop();
  static TPropertyKey FlashMode();
  static TPropertyKey FocalLength();
  static TPropertyKey FocalLength35mm();
  static TPropertyKey IsoSpeed();
  static TPropertyKey LensMaker();
  static TPropertyKey LensModel();
  static TPropertyKey LightSource();
  static TPropertyKey MeteringMode();
  static TPropertyKey ExifOrientation();
  // From here on the keys concern media files; all of them are defined as fields of the
  // pkey::keys() table.
  static TPropertyKey Year();
  static TPropertyKey Rating();
  static TPropertyKey Length();
  static TPropertyKey DateEncoded();
  static TPropertyKey EncodedBy();
  static TPropertyKey Producer();
  static TPropertyKey Publisher();
  static TPropertyKey Subtitle();
  static TPropertyKey Writer();
  static TPropertyKey ParentalRating();
  static TPropertyKey Artist();
  static TPropertyKey AlbumTitle();
  static TPropertyKey Genre();
  static TPropertyKey Conductor();
  static TPropertyKey TrackNumber();
  static TPropertyKey BitRate();
  static TPropertyKey AlbumArtist();
  static TPropertyKey AlbumId();
  static TPropertyKey BeatsPerMinute();
  static TPropertyKey Composer();
  static TPropertyKey Mood();
  static TPropertyKey PartOfSet();
};

} // namespace foliant
