#include "platform/props/TPicturePropertyProvider.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/base/TimeNs.h"
#include "platform/base/WholeNumber.h"
#include "platform/os/OutsideFile.h"
#include "platform/props/LibraryFileKinds.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TFileCopy.h"
#include "platform/props/THeifItems.h"
#include "platform/props/TImageHeader.h"

namespace foliant {
namespace {

constexpr std::uint32_t kDateTimeOriginal = 36867;
constexpr std::uint32_t kExposureTime = 33434;
constexpr std::uint32_t kFNumber = 33437;
constexpr std::uint32_t kExposureBias = 37380;
constexpr std::uint32_t kFocalLength = 37386;
constexpr std::uint32_t kIsoSpeed = 34855;
constexpr std::uint32_t kExifVersion = 36864;
constexpr std::uint32_t kFocalLength35 = 41989;
constexpr std::uint32_t kLensMake = 42035;
constexpr std::uint32_t kLensModel = 42036;
constexpr std::uint32_t kXResolution = 282;
constexpr std::uint32_t kYResolution = 283;
constexpr std::uint32_t kResolutionUnit = 296;
constexpr std::uint32_t kImageDescription = 270;
constexpr std::uint32_t kArtist = 315;
constexpr std::uint32_t kUserComment = 37510;
// Tags whose numbers stand for named settings: Exiv2 prints their names.
constexpr std::uint32_t kNamedSettings[] = {34850, 37385, 37384, 37383, 274};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// At most one decimal, none for a whole number: "2.8", "50", "14.4".
std::string oneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  std::string s = text;
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

// A short time as the fraction cameras name it ("1/250 sec."); from a quarter of a second on,
// where such fractions stray far from the time (0.769 s is no "1/1"), the seconds to a tenth.
TPropertyValue exposureValue(double seconds) {
  if (seconds <= 0 || !std::isfinite(seconds)) return {};
  const std::string text = seconds < 0.25 ? "1/" + number(std::round(1 / seconds)) : oneDecimal(seconds);
  return TPropertyValue::text(text + " sec.", seconds);
}

// An EXIF date ("2021:07:04 15:30:00", the camera's clock, no zone), shown as written.
TPropertyValue exifDate(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6 ||
      year < 1900) {
    return {};
  }
  const std::optional<std::int64_t> ns = nsFromUtc({year, month, day, hour, minute, second});
  return ns ? TPropertyValue::wallClock(*ns) : TPropertyValue();
}

// The first number of a tag; NaN where it holds none (a rational x/0 reads as 0, said only
// by the value's ok()).
double numberOf(const Exiv2::Exifdatum& d) {
  const double v = d.toFloat(0);
  return d.value().ok() ? v : std::numeric_limits<double>::quiet_NaN();
}

TPropertyValue dpiValue(double v) {
  if (!std::isfinite(v) || v <= 0) return {};
  return TPropertyValue::text(number(std::round(v)) + " dpi", v);
}

class ExifView {
public:
  explicit ExifView(const Exiv2::ExifData& data) : m_data(data) {}

  const Exiv2::Exifdatum* find(std::uint32_t tag) const {
    for (const Exiv2::Exifdatum& d : m_data) {
      if (d.tag() == tag && (d.groupName() == "Image" || d.groupName() == "Photo")) return &d;
    }
    return nullptr;
  }
  // The value formatted the way the column shows it; empty when the tag is absent.
  TPropertyValue value(std::uint32_t tag) const {
    const Exiv2::Exifdatum* d = find(tag);
    if (d == nullptr || d->count() == 0) return {};
    const double v = numberOf(*d);
    switch (tag) {
      case kDateTimeOriginal: return exifDate(d->toString());
      case kExposureTime: return exposureValue(v);
      // A stop of 0 is what the file says (a lens without contacts), shown as such.
      case kFNumber:
        return std::isfinite(v) && v >= 0 ? TPropertyValue::text("f/" + oneDecimal(v), v) : TPropertyValue();
      case kFocalLength: return std::isfinite(v) ? TPropertyValue::text(oneDecimal(v) + " mm", v) : TPropertyValue();
      case kIsoSpeed: {
        // A speed is a whole positive number; NaN, infinities and the rest are none.
        const std::optional<std::int64_t> speed = wholeNumberOf<std::int64_t>(v);
        if (!speed || *speed <= 0) return {};
        return TPropertyValue::text("ISO-" + std::to_string(*speed), static_cast<double>(*speed));
      }
      case kExposureBias:
        if (!std::isfinite(v)) return {};
        return TPropertyValue::text((v > 0 ? "+" : "") + number(v) + " step", v);
      case kFocalLength35: {
        // 0 stands for "unknown".
        const std::optional<std::int64_t> millimetres = wholeNumberOf<std::int64_t>(v);
        if (!millimetres || *millimetres <= 0) return {};
        return TPropertyValue::text(std::to_string(*millimetres) + " mm", static_cast<double>(*millimetres));
      }
      case kExifVersion: {
        std::string bytes(static_cast<std::size_t>(d->size()), '\0');
        d->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
        return trimmedText(bytes);
      }
      default: break;
    }
    for (const std::uint32_t named : kNamedSettings) {
      if (tag == named) return trimmedText(d->print(&m_data));
    }
    return trimmedText(d->toString());
  }
  // The EXIF resolution, else the one the header gives (a JFIF density, a PNG pHYs).
  TPropertyValue resolution(std::uint32_t tag, double headerDpi) const {
    const Exiv2::Exifdatum* d = find(tag);
    if (d == nullptr || d->count() == 0) return dpiValue(headerDpi);
    double v = numberOf(*d);
    const Exiv2::Exifdatum* unit = find(kResolutionUnit);
    if (unit != nullptr && unit->count() > 0 && unit->toLong(0) == 3) v *= 2.54;  // per centimetre
    return dpiValue(v);
  }

private:
  const Exiv2::ExifData& m_data;
};

// An XMP property's text: a language alternative's default (else first) text, an array's
// items joined, else the value as it is.
std::string xmpText(const Exiv2::XmpData& xmp, const char* name) {
  if (xmp.empty()) return {};
  const auto it = xmp.findKey(Exiv2::XmpKey(name));
  if (it == xmp.end()) return {};
  if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
    const auto chosen = alternatives->value_.find("x-default");
    if (chosen != alternatives->value_.end()) return chosen->second;
    return alternatives->value_.empty() ? std::string() : alternatives->value_.begin()->second;
  }
  if (dynamic_cast<const Exiv2::XmpArrayValue*>(&it->value()) != nullptr) {
    std::string joined;
    for (long i = 0; i < it->count(); ++i) joined += (i > 0 ? "; " : "") + it->toString(i);
    return joined;
  }
  return it->toString();
}

// The picture's own texts: the EXIF tag, else the XMP property that says the same.
TPropertyValue describedBy(const ExifView& exif, std::uint32_t tag, const Exiv2::XmpData& xmp, const char* xmpName) {
  if (const Exiv2::Exifdatum* d = exif.find(tag); d != nullptr && d->count() > 0) {
    const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&d->value());
    TPropertyValue value = trimmedText(comment != nullptr ? comment->comment() : d->toString());
    if (!value.empty()) return value;
  }
  return trimmedText(xmpText(xmp, xmpName));
}

// When the photo was taken, as XMP alone may hold it (a scan, an edited copy): the time the
// picture was made, with its zone where it has one.
TPropertyValue xmpDateTaken(const Exiv2::XmpData& xmp) {
  for (const char* name : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate"}) {
    const std::string text = xmpText(xmp, name);
    if (text.empty()) continue;
    const std::optional<std::int64_t> ns = nsFromIsoDateTime(text);
    return ns ? TPropertyValue::time(*ns) : TPropertyValue();
  }
  return {};
}

// A HEIF picture's size and EXIF from its item tables: Exiv2 sizes a photo made of tiles by
// its first tile and finds no EXIF in it.
void readHeifItems(std::string_view file, Exiv2::ExifData& exif, std::uint32_t& width, std::uint32_t& height) {
  const std::optional<THeifItems> items = THeifItems::parse(file);
  if (!items) return;
  if (items->width > 0 && items->height > 0) {
    width = items->width;
    height = items->height;
  }
  if (exif.empty() && !items->exif.empty()) {
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(items->exif.data()),
                              static_cast<std::uint32_t>(items->exif.size()));
  }
}

// One column's value of the picture; none where Exiv2 cannot convert its text.
TPropertyValue pictureValue(const TPropertyKey& key, const ExifView& view, const Exiv2::XmpData& xmp,
                            const std::optional<TImageHeader>& header, std::uint32_t width, std::uint32_t height) {
  const pkey::Keys& k = pkey::keys();
  try {
    if (key == k.width && width > 0) return TPropertyValue::text(std::to_string(width) + " pixels", width);
    if (key == k.height && height > 0) return TPropertyValue::text(std::to_string(height) + " pixels", height);
    if (key == k.dimensions && width > 0 && height > 0) {
      return TPropertyValue::text(std::to_string(width) + " x " + std::to_string(height),
                                  static_cast<double>(width) * height);
    }
    if (key == k.bitDepth && header && header->bitDepth > 0) return TPropertyValue::number(header->bitDepth);
    if (key == k.horizontalResolution) return view.resolution(kXResolution, header ? header->xDpi : 0);
    if (key == k.verticalResolution) return view.resolution(kYResolution, header ? header->yDpi : 0);
    if (key == k.exifVersion) return view.value(kExifVersion);
    if (key == k.focalLength35) return view.value(kFocalLength35);
    if (key == k.lensMaker) return view.value(kLensMake);
    if (key == k.lensModel) return view.value(kLensModel);
    if (key == k.title) return describedBy(view, kImageDescription, xmp, "Xmp.dc.title");
    if (key == k.authors) return describedBy(view, kArtist, xmp, "Xmp.dc.creator");
    if (key == k.comment) return describedBy(view, kUserComment, xmp, "Xmp.dc.description");
    if (key == pkey::photo(kDateTimeOriginal) && view.find(kDateTimeOriginal) == nullptr) return xmpDateTaken(xmp);
    if (pkey::isPhotoKey(key)) return view.value(key.pid);
  } catch (const std::exception&) {
  }
  return {};
}

} // namespace

TPicturePropertyProvider::TPicturePropertyProvider() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // HEIF, HEIC, AVIF and CR3 photos are ISO media files, read only when asked for.
    Exiv2::enableBMFF(true);
    Exiv2::XmpParser::initialize();
  });
}

bool TPicturePropertyProvider::provides(const TPropertyKey& key) const {
  return filekind::isPictureKey(key);
}

bool TPicturePropertyProvider::accepts(const TPropertyFile& file) const {
  return filekind::isPicture(file);
}

void TPicturePropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                    TPropertySet& out, TReadBudget& budget) const {
  std::optional<OutsideFile> opened;
  try {
    opened.emplace(OutsideFile::open(file.path));
  } catch (const OutsideFileError&) {
    return;
  }
  std::string head = budget.readBytes(opened->fd(), 0, kHeadBytes);
  const pkey::Keys& k = pkey::keys();
  const TImageHeader::ReadAt beyond = [&](std::uint64_t offset, std::size_t length) {
    return budget.readBytes(opened->fd(), offset, length);
  };
  const std::optional<TImageHeader> header = TImageHeader::parse(head, beyond);
  std::uint32_t width = header ? header->width : 0;
  std::uint32_t height = header ? header->height : 0;

  bool wantsExif = false;
  for (const TPropertyKey& key : wanted) {
    wantsExif = wantsExif || pkey::isPhotoKey(key) || key == k.title || key == k.authors || key == k.comment ||
                key == k.horizontalResolution || key == k.verticalResolution || key == k.exifVersion || key == k.focalLength35 || key == k.lensMaker || key == k.lensModel ||
                (!header && (key == k.width || key == k.height || key == k.dimensions));
  }
  Exiv2::ExifData exif;
  Exiv2::XmpData xmp;
  if (wantsExif && !budget.exhausted()) {
    try {
      // Exiv2 gets bytes, never the path: it would map the file, and a file cut shorter
      // meanwhile raises SIGBUS. A JPEG's metadata precedes its scan data, so the bytes
      // already read hold it (EXIF comes first; segments cut by the head's end are left
      // out); other kinds get a copy within the budget.
      std::optional<TFileCopy> copy;
      if (!TImageHeader::isJpeg(head)) {
        copy.emplace(TFileCopy::read(opened->fd(), opened->size(), budget));
      } else if (const std::size_t whole = TImageHeader::jpegWholeSegments(head); whole < head.size()) {
        head.resize(whole);
        head += "\xFF\xD9";
      }
      const std::string_view bytes = copy ? copy->bytes() : std::string_view(head);
      auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                             static_cast<long>(bytes.size()));
      if (image.get() != nullptr) {
        image->readMetadata();
        exif = image->exifData();
        xmp = image->xmpData();
        if (!header) {
          width = static_cast<std::uint32_t>(std::max(0, image->pixelWidth()));
          height = static_cast<std::uint32_t>(std::max(0, image->pixelHeight()));
        }
      }
      if (copy) readHeifItems(bytes, exif, width, height);
    } catch (const std::exception&) {
      // Unknown or damaged images keep what the header gave.
    }
  }
  const ExifView view(exif);
  for (const TPropertyKey& key : wanted) {
    out.set(key, pictureValue(key, view, xmp, header, width, height));
  }
}

} // namespace foliant
