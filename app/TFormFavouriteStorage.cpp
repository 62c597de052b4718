#include "app/TFormFavouriteStorage.h"

#include "app/TForm1.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TFormStorage.h"

namespace foliant {

std::optional<int> TFormFavouriteStorage::readInteger(const QString& key) const {
  const TFormStorage* storage = m_form.formStorage();
  if (storage == nullptr)
    return std::nullopt;
  const std::optional<std::string> text = storage->storage().readString(storage->section(), key.toStdString());
  bool isNumber = false;
  const int value = text ? QString::fromStdString(*text).trimmed().toInt(&isNumber) : 0;
  return isNumber ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> TFormFavouriteStorage::readString(const QString& key) const {
  const TFormStorage* storage = m_form.formStorage();
  if (storage == nullptr)
    return std::nullopt;
  const std::optional<std::string> text = storage->storage().readString(storage->section(), key.toStdString());
  return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

void TFormFavouriteStorage::writeInteger(const QString& key, int value) {
  if (TFormStorage* storage = m_form.formStorage())
    storage->storage().writeInteger(storage->section(), key.toStdString(), value);
}

void TFormFavouriteStorage::writeString(const QString& key, const QString& value) {
  if (TFormStorage* storage = m_form.formStorage())
    storage->storage().writeString(storage->section(), key.toStdString(), value.toStdString());
}

void TFormFavouriteStorage::eraseSection() {
  if (TFormStorage* storage = m_form.formStorage())
    storage->eraseSection();
}

} // namespace foliant
