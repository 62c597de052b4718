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
#include <QUrl>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "app/listing/ListingText.h"
#include "platform/base/ThreadStart.h"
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

// One thread loads, the latest request first, never on the pool Qt draws with.
struct TShellThumbnail::Loader {
  struct Request {
    QPointer<TShellThumbnail> owner;
    std::uint64_t number = 0;
    std::string path;
    QString hint;
  };
  std::mutex lock;
  std::optional<Request> next;  // guarded by lock
  bool loading = false;  // a thread runs; guarded by lock

  // Runs until no request waits.
  static void run(const std::shared_ptr<Loader>& loader, const std::shared_ptr<std::atomic<std::uint64_t>>& latest) {
    std::unique_lock guard(loader->lock);
    while (loader->next) {
      const Request request = std::move(*loader->next);
      loader->next.reset();
      guard.unlock();
      // A picture on a share that stopped answering is given up and its thread left behind:
      // later pictures are still shown.
      std::optional<Picture> loaded;
      if (latest->load() == request.number) {
        if (TAnswer<Picture> answer = askFileSystemAbout(request.path, [path = request.path] { return load(path); });
            answer.known())
          loaded = *std::move(answer);
      }
      if (loaded && latest->load() == request.number) {
        Picture picture = std::move(*loaded);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [request, latest, picture] {
              if (request.owner && latest->load() == request.number)
                emit request.owner->thumbnailReady(picture.image, picture.iconName, request.hint);
            },
            Qt::QueuedConnection);
      }
      guard.lock();
    }
    loader->loading = false;
  }
};

TShellThumbnail::TShellThumbnail(QObject* parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<std::uint64_t>>(0)), m_loader(std::make_shared<Loader>()) {}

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
  std::lock_guard guard(m_loader->lock);
  m_loader->next = Loader::Request{this, request, path, m_hint};
  if (m_loader->loading) return;  // the thread takes it when it is done
  // Without a thread no picture is shown; the next request tries again.
  auto thread = tryStartThread([loader = m_loader, latest = m_latest] { Loader::run(loader, latest); });
  if (!thread) return;
  thread->detach();
  m_loader->loading = true;
}

} // namespace foliant
