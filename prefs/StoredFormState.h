#pragma once
// The stored controls of the main window, as the form storage sees them.

#include "prefs/CheckListModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace foliant {

// Texts (dates included, as ISO 8601 text), integers (item indexes, positions) and Booleans
// (ticks, collapsed panels).
using StoredValue = std::variant<std::string, std::int64_t, bool>;

enum class StoredKind { Text, Integer, Boolean };

struct StoredProperty {
  std::string_view name;
  StoredKind kind;
};

// The control properties kept in the settings file, "control.Property".
inline constexpr std::array<StoredProperty, 23> kStoredProperties {{
    {"edMask.Text", StoredKind::Text},
    {"cbExportType.ItemIndex", StoredKind::Integer},
    {"roThumbnail.Collapsed", StoredKind::Boolean},
    {"AdColOptCollapsed.Collapsed", StoredKind::Boolean},
    {"DateSizeOptCollapsed.Collapsed", StoredKind::Boolean},
    {"cpAudio.Collapsed", StoredKind::Boolean},
    {"cpDocuments.Collapsed", StoredKind::Boolean},
    {"cpGeneral.Collapsed", StoredKind::Boolean},
    {"cpImages.Collapsed", StoredKind::Boolean},
    {"cpVideo.Collapsed", StoredKind::Boolean},
    {"cbSizeinbytes.Checked", StoredKind::Boolean},
    {"cbHyperlink.Checked", StoredKind::Boolean},
    {"cbHidden.Checked", StoredKind::Boolean},
    {"cbSearchFilesFolders.ItemIndex", StoredKind::Integer},
    {"cbExt.Checked", StoredKind::Boolean},
    {"cbDbl.Checked", StoredKind::Boolean},
    {"cbSearchDate.Checked", StoredKind::Boolean},
    {"cbSearchSize.Checked", StoredKind::Boolean},
    {"SearchMaxDate.Date", StoredKind::Text},
    {"SearchMinDate.Date", StoredKind::Text},
    {"UpDown1.Position", StoredKind::Integer},
    {"FileSizeCombo.ItemIndex", StoredKind::Integer},
    {"SearchOptionsCombo.ItemIndex", StoredKind::Integer},
}};

// The column check lists that store their ticks.
inline constexpr std::array<std::string_view, 7> kStoredCheckLists {
    "clbItems", "clb83", "clbGeneral", "clbDocuments", "clbImages", "clbVideo", "clbAudio"};

class StoredFormState {
public:
  virtual ~StoredFormState() = default;
  // The value of a stored property; nullopt when the window has no such control.
  [[nodiscard]] virtual std::optional<StoredValue> readProperty(std::string_view name) const = 0;
  virtual void writeProperty(std::string_view name, const StoredValue& value) = 0;
  // The check list of that name, or nullptr.
  [[nodiscard]] virtual CheckListModel* checkList(std::string_view name) = 0;
  [[nodiscard]] const CheckListModel* checkList(std::string_view name) const {
    return const_cast<StoredFormState*>(this)->checkList(name);
  }
};

} // namespace foliant
