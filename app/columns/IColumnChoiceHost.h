#pragma once
// What the column choice needs of the main window and its listing.

#include <QString>

namespace foliant {

class IColumnChoiceHost {
public:
  virtual ~IColumnChoiceHost() = default;
  [[nodiscard]] virtual bool listingEnabled() const = 0;  // ListingEnabled
  [[nodiscard]] virtual bool isIdle() const = 0;          // IsIdle: no listing runs
  [[nodiscard]] virtual bool searchMode() const = 0;      // the file list (not the shell list) is shown
  virtual void showMessage(const QString& text) = 0;
  virtual void RefreshFileList() = 0;
  virtual void SHTChange() = 0;
};

} // namespace foliant
