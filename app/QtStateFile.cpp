#include "app/QtStateFile.h"

#include "platform/os/OutsideFile.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>

namespace foliant {
namespace {

// Qt writes a few hundred bytes; far more is no state file of Qt's.
constexpr std::uint64_t kMaxStateBytes = 1u << 20;

// Nothing at the path (Qt then makes a regular file), or a regular file, a link to one
// included, of a size Qt's state can have.
bool isSafeForQt(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0)
    return errno == ENOENT;
  try {
    return OutsideFile::open(name.toStdString()).size() <= kMaxStateBytes;
  } catch (const OutsideFileError&) {
    return false;
  }
}

} // namespace

QtStateFile::QtStateFile()
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf")) {
  if (isSafeForQt(m_path) && isSafeForQt(m_path + QStringLiteral(".lock")))
    return;
  auto privateFolder = std::make_unique<QTemporaryDir>();
  if (!privateFolder->isValid())
    return;
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, privateFolder->path());
  m_private = std::move(privateFolder);
}

QtStateFile::~QtStateFile() = default;

} // namespace foliant
