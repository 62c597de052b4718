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

namespace foliant {
namespace {

// The freedesktop thumbnail cache names a thumbnail after the MD5 of the file's URI.
QImage cachedThumbnail(const QString& path) {
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::homePath() + "/.cache";
  for (const char* size : {"large", "normal"}) {
    QImage image(cache + "/thumbnails/" + size + "/" + name);
    if (!image.isNull()) return image;
  }
  return {};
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
  if (picture.image.isNull() && info.isFile()) {
    QImageReader reader(local);
    if (reader.canRead()) {
      QSize size = reader.size();
      if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) {
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
      }
      picture.image = reader.read();
    }
  }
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
    Picture picture = load(path);
    if (latest->load() != request) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, latest, request, picture, hint] {
          if (self && latest->load() == request) emit self->thumbnailReady(picture.image, picture.iconName, hint);
        },
        Qt::QueuedConnection);
  });
}

} // namespace foliant
