#pragma once
// The save dialog of the outputs: the offered name, the format's filters and default
// extension; it asks before replacing an existing file and can be resized.

#include <filesystem>
#include <optional>

class QWidget;

namespace foliant {

struct TSaveDialogRequest;

// The chosen file, or nullopt when the dialog was cancelled.
[[nodiscard]] std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TSaveDialogRequest& saveRequest);

} // namespace foliant
