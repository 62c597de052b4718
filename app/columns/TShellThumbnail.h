#pragma once
// The thumbnail panel's picture of a path (ShellThumbnailImage1): the desktop's cached
// thumbnail when there is one, else the picture itself scaled down, else the icon name of
// the file's type. Loaded off the user-interface thread; only the latest request reports.

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace foliant {

class TShellThumbnail : public QObject {
  Q_OBJECT
public:
  explicit TShellThumbnail(QObject* parent = nullptr);
  ~TShellThumbnail() override;

  static constexpr int kMaxSide = 256;

  // Starts loading the picture of `path` (raw bytes); the hint is the path as text.
  void showPath(const std::string& path);
  [[nodiscard]] const QString& hint() const { return m_hint; }

  // What is shown for a path, computed on the calling thread (also for tests).
  struct Picture {
    QImage image;      // null when there is no picture
    QString iconName;  // the type's icon (freedesktop name) for a missing picture
  };
  [[nodiscard]] static Picture load(const std::string& path);

signals:
  void thumbnailReady(const QImage& image, const QString& iconName, const QString& hint);

private:
  struct Loader;

  QString m_hint;
  std::shared_ptr<std::atomic<std::uint64_t>> m_latest;
  std::shared_ptr<Loader> m_loader;
};

} // namespace foliant
