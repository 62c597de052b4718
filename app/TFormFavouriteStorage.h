#pragma once
// The favourites' keys in the main window's section of the settings file, through the
// window's form storage. Once the settings were deleted there is no storage: nothing is
// read or written.

#include "app/columns/IFavouriteStorage.h"

namespace foliant {

class TForm1;

class TFormFavouriteStorage : public IFavouriteStorage {
public:
  explicit TFormFavouriteStorage(TForm1& form) : m_form(form) {}

  [[nodiscard]] std::optional<int> readInteger(const QString& key) const override;
  [[nodiscard]] std::optional<QString> readString(const QString& key) const override;
  void writeInteger(const QString& key, int value) override;
  void writeString(const QString& key, const QString& value) override;
  void eraseSection() override;

private:
  TForm1& m_form;
};

} // namespace foliant
