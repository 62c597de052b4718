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

// The chosen file, or nullopt when the dialog was cancelled.
[[nodiscard]] std::optional<std::filesystem::path> RunSaveDialog(QWidget* parent, const SaveDialogRequest& request);

} // namespace foliant
