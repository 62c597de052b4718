#pragma once
// The save dialog of the outputs: the offered name, the format's filters and default
// extension; it asks before replacing an existing file and can be resized.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string_view>

class QWidget;

namespace foliant {

struct TSaveDialogRequest;

// "Comma-Seperated Text File|*.csv|All Files|*" as the dialog's filters
// ("Comma-Seperated Text File (*.csv)", "All Files (*)").
[[nodiscard]] QStringList SaveDialogFilters(std::string_view filter);

// The chosen file, or nullopt when the dialog was cancelled.
[[nodiscard]] std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TSaveDialogRequest& saveRequest);

} // namespace foliant
