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
// Tags whose numbers stand for named settings: Exiv2 prints their names.
constexpr std::uint32_t kNamedSettings[] = {34850, 37385, 37384, 37383, 274};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A short time as the fraction cameras name it ("1/250 sec."); from a quarter of a second on,
// where such fractions stray far from the time (0.769 s is no "1/1"), the seconds to a tenth.
TPropertyValue exposureValue(double seconds) {
  if (seconds <= 0 || !std::isfinite(seconds)) return {};
  std::string text;
  if (seconds < 0.25) {
    text = "1/" + number(std::round(1 / seconds));
  } else {
    char tenths[32];
    std::snprintf(tenths, sizeof tenths, "%.1f", seconds);
    text = tenths;
    if (text.ends_with(".0")) text.resize(text.size() - 2);
  }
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
      case kFNumber: {
        char text[32];
        std::snprintf(text, sizeof text, "f/%.1f", v);
        std::string s = text;
        if (s.ends_with(".0")) s.resize(s.size() - 2);
        return std::isfinite(v) && v > 0 ? TPropertyValue::text(s, v) : TPropertyValue();
      }
      case kFocalLength: return std::isfinite(v) ? TPropertyValue::text(number(v) + " mm", v) : TPropertyValue();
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
        const std::optional<std::int64_t> millimetres = wholeNumberOf<std::int64_t>(v);
        return millimetres ? TPropertyValue::text(std::to_string(*millimetres) + " mm", static_cast<double>(*millimetres))
                           : TPropertyValue();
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
  TPropertyValue resolution(std::uint32_t tag) const {
    const Exiv2::Exifdatum* d = find(tag);
    if (d == nullptr || d->count() == 0) return {};
    double v = numberOf(*d);
    const Exiv2::Exifdatum* unit = find(kResolutionUnit);
    if (unit != nullptr && unit->count() > 0 && unit->toLong(0) == 3) v *= 2.54;  // per centimetre
    if (!std::isfinite(v) || v <= 0) return {};
    return TPropertyValue::text(number(std::round(v)) + " dpi", v);
  }

private:
  const Exiv2::ExifData& m_data;
};

std::string readHead(int fd, TReadBudget& budget) {
  std::string head(TPicturePropertyProvider::kHeadBytes, '\0');
  head.resize(budget.read(fd, head.data(), head.size(), 0));
  return head;
}

} // namespace

TPicturePropertyProvider::TPicturePropertyProvider() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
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
  const std::string head = readHead(opened->fd(), budget);
  const pkey::Keys& k = pkey::keys();
  const std::optional<TImageHeader> header = TImageHeader::parse(head);
  std::uint32_t width = header ? header->width : 0;
  std::uint32_t height = header ? header->height : 0;

  bool wantsExif = false;
  for (const TPropertyKey& key : wanted) {
    wantsExif = wantsExif || pkey::isPhotoKey(key) || key == k.horizontalResolution || key == k.verticalResolution ||
                key == k.exifVersion || key == k.focalLength35 || key == k.lensMaker || key == k.lensModel ||
                (!header && (key == k.width || key == k.height || key == k.dimensions));
  }
  Exiv2::ExifData exif;
  if (wantsExif && !budget.exhausted()) {
    try {
      // Exiv2 gets bytes, never the path: it would map the file, and a file cut shorter
      // meanwhile raises SIGBUS. A JPEG's metadata precedes its scan data, so the bytes
      // already read hold it; other kinds get a copy within the budget.
      std::optional<TFileCopy> copy;
      if (!TImageHeader::isJpeg(head)) copy.emplace(TFileCopy::read(opened->fd(), opened->size(), budget));
      const std::string_view bytes = copy ? copy->bytes() : std::string_view(head);
      auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                             static_cast<long>(bytes.size()));
      if (image.get() != nullptr) {
        image->readMetadata();
        exif = image->exifData();
        if (!header) {
          width = static_cast<std::uint32_t>(std::max(0, image->pixelWidth()));
          height = static_cast<std::uint32_t>(std::max(0, image->pixelHeight()));
        }
      }
    } catch (const std::exception&) {
      // Unknown or damaged images keep what the header gave.
    }
  }
  const ExifView view(exif);
  for (const TPropertyKey& key : wanted) {
    TPropertyValue value;
    if (key == k.width && width > 0) value = TPropertyValue::text(std::to_string(width) + " pixels", width);
    else if (key == k.height && height > 0) value = TPropertyValue::text(std::to_string(height) + " pixels", height);
    else if (key == k.dimensions && width > 0 && height > 0) {
      value = TPropertyValue::text(std::to_string(width) + " x " + std::to_string(height),
                                   static_cast<double>(width) * height);
    } else if (key == k.bitDepth && header && header->bitDepth > 0) value = TPropertyValue::number(header->bitDepth);
    else if (key == k.horizontalResolution) value = view.resolution(kXResolution);
    else if (key == k.verticalResolution) value = view.resolution(kYResolution);
    else if (key == k.exifVersion) value = view.value(kExifVersion);
    else if (key == k.focalLength35) value = view.value(kFocalLength35);
    else if (key == k.lensMaker) value = view.value(kLensMake);
    else if (key == k.lensModel) value = view.value(kLensModel);
    else if (pkey::isPhotoKey(key)) value = view.value(key.pid);
    out.set(key, std::move(value));
  }
}

} // namespace foliant
