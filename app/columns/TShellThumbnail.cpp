#include "app/columns/TShellThumbnail.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include "app/listing/ListingText.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

// Cached thumbnails are at most 512 pixels a side.
constexpr std::uint64_t kMaxCachedThumbnailBytes = 16u << 20;

// The freedesktop thumbnail cache names a thumbnail after the MD5 of the file's URI.
QImage cachedThumbnail(const QString& path) {
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::homePath() + "/.cache";
  for (const char* size : {"large", "normal"}) {
    const QString path = cache + "/thumbnails/" + size + "/" + name;
    try {
      const std::string bytes = readOutsideFile(QFile::encodeName(path).toStdString(), kMaxCachedThumbnailBytes);
      QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
      if (!image.isNull()) return image;
    } catch (const OutsideFileError&) {
      // None cached at this size, or not a file we read.
    }
  }
  return {};
}

// The picture itself, decoded from the descriptor the opener gave: a name swapped for a FIFO
// or a device after the listing is not read.
QImage scaledPicture(const std::string& path, int maxSide) {
  try {
    const OutsideFile opened = OutsideFile::open(path);
    QFile device;
    if (!device.open(opened.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    QImageReader reader(&device);
    if (!reader.canRead()) return {};
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
      reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    return reader.read();
  } catch (const OutsideFileError&) {
    return {};
  }
}

} // namespace

TShellThumbnail::TShellThumbnail(QObject* parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

TShellThumbnail::~TShellThumbnail() { ++*m_latest; }

TShellThumbnail::Picture TShellThumbnail::load(const std::string& path) {
  Picture picture;
  const QString local = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo info(local);
  if (!info.exists()) return picture;
  picture.image = cachedThumbnail(local);
  if (picture.image.isNull() && info.isFile()) picture.image = scaledPicture(path, kMaxSide);
  if (picture.image.isNull()) {
    const QMimeDatabase mime;
    picture.iconName = info.isDir() ? QStringLiteral("folder")
                                    : mime.mimeTypeForFile(local, QMimeDatabase::MatchExtension).iconName();
  }
  return picture;
}

void TShellThumbnail::showPath(const std::string& path) {
  m_hint = shownFileName(path);
  const std::uint64_t request = ++*m_latest;
  QPointer<TShellThumbnail> self(this);
  auto latest = m_latest;
  const QString hint = m_hint;
  QThreadPool::globalInstance()->start([self, latest, request, path, hint] {
    if (latest->load() != request) return;
    // A file on a share that does not answer must not keep one of the pool's threads (the
    // window paints with them): its thread is left behind and the thumbnail stays.
    std::optional<Picture> loaded = askFileSystem([path] { return load(path); });
    if (!loaded || latest->load() != request) return;
    Picture picture = std::move(*loaded);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, latest, request, picture, hint] {
          if (self && latest->load() == request) emit self->thumbnailReady(picture.image, picture.iconName, hint);
        },
        Qt::QueuedConnection);
  });
}

} // namespace foliant
