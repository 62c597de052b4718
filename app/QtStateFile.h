#pragma once
// Qt keeps the file dialogs' state (folders visited, the view) in "QtProject.conf" in the
// user's configuration folder, read and written through QSettings without the checks the
// program's own files get: a FIFO there hangs the first dialog, and Qt's save through a
// link to a device replaces the device with a file.

#include <QString>

#include <memory>

class QTemporaryDir;

namespace foliant {

class QtStateFile {
public:
  // Checks Qt's state file and its lock beside it before anything of Qt reads them. When
  // either is no regular file (a FIFO, a device, a folder, a link to one or to nothing) or
  // the state file is too large to be Qt's, Qt's user settings go to a private folder for
  // this session, removed when the object goes. Call before the application object exists.
  QtStateFile();
  ~QtStateFile();
  QtStateFile(const QtStateFile&) = delete;
  QtStateFile& operator=(const QtStateFile&) = delete;

  // Where Qt's state would have gone.
  [[nodiscard]] const QString& path() const { return m_path; }
  // True when Qt's state is kept in the private folder this session.
  [[nodiscard]] bool isPrivate() const { return m_private != nullptr; }

private:
  QString m_path;
  std::unique_ptr<QTemporaryDir> m_private;
};

} // namespace foliant
