#pragma once
// Where the favourites write their keys: the main window's section of the settings file.

#include <QString>

#include <optional>

namespace foliant {

class IFavouriteStorage {
public:
  virtual ~IFavouriteStorage() = default;
  // A key's value; nullopt when the key is absent (or, for an integer, no number).
  [[nodiscard]] virtual std::optional<int> readInteger(const QString& key) const = 0;
  [[nodiscard]] virtual std::optional<QString> readString(const QString& key) const = 0;
  virtual void writeInteger(const QString& key, int value) = 0;
  virtual void writeString(const QString& key, const QString& value) = 0;
  // Erases the main window's whole section of the settings storage.
  virtual void eraseSection() = 0;
};

} // namespace foliant
