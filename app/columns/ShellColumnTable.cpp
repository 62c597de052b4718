/*
 * Builds the one table that pairs each column caption the check lists can show with the shell
 * property key of its file-list column. makeTable fills a 72-slot array, and ShellColumnTable
 * keeps it in a function-local static, so the first call builds it and every later call returns
 * the same array. Eleven entries take their key from the shared pkey set, and the rest take it
 * from TMyShellColumns accessors. Callers find entries by comparing captions, so each caption must
 * match its list item character for character.
 */
#include "app/columns/ShellColumnTable.h"

#include "app/columns/TMyShellColumns.h"
#include "platform/props/ShellPropertyKeys.h"

namespace foliant {
namespace {

using C = TMyShellColumns;

// The brace list holds exactly 72 initializers, one per slot. A missing one would leave trailing
// slots value-initialized, with empty captions and default keys, and an extra one would not
// compile. Captions absent here, such as "Name" and the two 8.3 items, match no entry, so ticking
// them changes no column through the table. Matching by caption does not depend on the order of
// entries, but headerMenuItems walks the table in this order, so it sets the header menu's order.
std::array<AShellCol, kShellColumnCount> makeTable() {
  // Some of these shared keys (size, itemType, dateModified and so on) are the same keys
  // TFileListColumnSet::builtInColumn turns into built-in list columns. Comment, title and authors
  // become property columns instead.
  const pkey::Keys& standard = pkey::keys();  // the standard columns' ids
  return {{
      {QString(), TPropertyKey()},
      {QStringLiteral("Size"), standard.size},
      {QStringLiteral("Item Type"), standard.itemType},
      {QStringLiteral("Date modified"), standard.dateModified},
      {QStringLiteral("Date created"), standard.dateCreated},
      {QStringLiteral("Attributes"), standard.attributes},
      {QStringLiteral("Parent Folder"), standard.parentFolder},
      {QStringLiteral("Owner"), standard.owner},
      {QStringLiteral("Comment"), standard.comment},
      {QStringLiteral("Company"), C::Company()},
      {QStringLiteral("File Version"), C::FileVersion()},
      {QStringLiteral("Copyright"), C::Copyright()},
      {QStringLiteral("Link Target Path"), C::LinkTargetPath()},
      {QStringLiteral("Folder Name"), C::FolderName()},
      {QStringLiteral("Full Path"), C::FullPath()},
      {QStringLiteral("Perceived Type"), C::PerceivedType()},
      {QStringLiteral("Date Accessed"), standard.dateAccessed},
      {QStringLiteral("Shared"), C::Shared()},
      {QStringLiteral("Encryption Status"), C::EncryptionStatus()},
      {QStringLiteral("Title"), standard.title},
      {QStringLiteral("Authors"), standard.authors},
      {QStringLiteral("Page Count"), C::PageCount()},
      {QStringLiteral("Word Count"), C::WordCount()},
      {QStringLiteral("Total Editing Time"), C::TotalEditingTime()},
      {QStringLiteral("Date Last Saved"), C::DateLastSaved()},
      {QStringLiteral("Date Last Printed"), C::DateLastPrinted()},
      {QStringLiteral("Date Taken"), C::DateTaken()},
      {QStringLiteral("Camera Model"), C::CameraModel()},
      {QStringLiteral("Dimensions"), C::Dimensions()},
      {QStringLiteral("Camera Manufacturer"), C::CameraManufacturer()},
      {QStringLiteral("Bit Depth"), C::BitDepth()},
      {QStringLiteral("Horizontal Resolution"), C::HorizontalResolution()},
      {QStringLiteral("Width"), C::Width()},
      {QStringLiteral("Vertical Resolution"), C::VerticalResolution()},
      {QStringLiteral("Height"), C::Height()},
      {QStringLiteral("Exif Version"), C::ExifVersion()},
      {QStringLiteral("Event"), C::Event()},
      {QStringLiteral("Exposure Bias"), C::ExposureBias()},
      {QStringLiteral("Exposure Program"), C::ExposureProgram()},
      {QStringLiteral("Exposure Time"), C::ExposureTime()},
      {QStringLiteral("F-Stop"), C::FStop()},
      {QStringLiteral("Flash Mode"), C::FlashMode()},
      {QStringLiteral("Focal Length"), C::FocalLength()},
      {QStringLiteral("35mm Focal Length"), C::FocalLength35mm()},
      {QStringLiteral("ISO Speed"), C::IsoSpeed()},
      {QStringLiteral("Lens Maker"), C::LensMaker()},
      {QStringLiteral("Lens Model"), C::LensModel()},
      {QStringLiteral("Light source"), C::LightSource()},
      {QStringLiteral("Metering Mode"), C::MeteringMode()},
      {QStringLiteral("Exif Orientation"), C::ExifOrientation()},
      {QStringLiteral("Year"), C::Year()},
      {QStringLiteral("Rating"), C::Rating()},
      {QStringLiteral("Length"), C::Length()},
      {QStringLiteral("Date Encoded"), C::DateEncoded()},
      {QStringLiteral("Encoded by"), C::EncodedBy()},
      {QStringLiteral("Producer"), C::Producer()},
      {QStringLiteral("Publisher"), C::Publisher()},
      {QStringLiteral("Subtitle"), C::Subtitle()},
      {QStringLiteral("Writer"), C::Writer()},
      {QStringLiteral("Parental Rating"), C::ParentalRating()},
      {QStringLiteral("Artist"), C::Artist()},
      {QStringLiteral("Album Title"), C::AlbumTitle()},
      {QStringLiteral("Genre"), C::Genre()},
      {QStringLiteral("Conductor"), C::Conductor()},
      {QStringLiteral("Track Number"), C::TrackNumber()},
      {QStringLiteral("Bit Rate"), C::BitRate()},
      {QStringLiteral("Album Artist"), C::AlbumArtist()},
      {QStringLiteral("Album ID"), C::AlbumId()},
      {QStringLiteral("Beats Per Minute"), C::BeatsPerMinute()},
      {QStringLiteral("Composer"), C::Composer()},
      {QStringLiteral("Mood"), C::Mood()},
      {QStringLiteral("Part of Set (Disc number)"), C::PartOfSet()},
  }};
}

} // namespace

// C++ initializes a function-local static once, even when several threads call this at the same
// time. The returned reference therefore stays valid for the program's life.
const std::array<AShellCol, kShellColumnCount>& ShellColumnTable() {
  static const std::array<AShellCol, kShellColumnCount> table = makeTable();
  return table;
}

} // namespace foliant
