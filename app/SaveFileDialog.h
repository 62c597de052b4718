#pragma once
// The save dialog of every output (the main window's DlgSave): the offered name, the
// format's filters and default extension, the folder it opens in; it asks before replacing
// an existing file and can be resized.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace foliant {

struct SaveDialogRequest {
  QString title{};               // empty: "Save As"
  std::string fileName{};        // the name offered
  std::string defaultExtension{};  // added to a typed name without one ("csv")
  std::string filter{};          // "Name|pattern|Name|pattern..."
  int filterIndex = 0;           // the filter chosen at the start; -1 keeps the last one
  std::filesystem::path folder{};  // where the dialog opens; empty: Qt's choice
};

// The name to save under for what the user accepted in the name box: `typed` with
// "." + `extension` added unless its last element already ends in it or the user typed
// an extension of their own. The offered name (a folder's name, as "photos.2024") never
// counts as typed.
[[nodiscard]] QString NameWithDefaultExtension(const QString& typed, const QString& offered, const QString& extension);

// The question before replacing `path` when other names (hard links) share its file: a save
// replaces the name, so they keep the old content. Empty for any other path.
[[nodiscard]] QString ReplaceLinkedFileQuestion(const QString& path);

// The chosen file, or nullopt when the dialog was cancelled. The window's thread never waits
// on the file system meanwhile: what the typed name is (a folder, a file with other names) is
// asked through the file system's gate, and a share that does not answer is said, not waited
// for.
[[nodiscard]] std::optional<std::filesystem::path> RunSaveDialog(QWidget* parent, const SaveDialogRequest& request);

} // namespace foliant
