/*
 * Writes the favourites' keys into the main window's section of its form storage, turning keys and
 * values into std::string. When the window has no form storage, each write and the erase do
 * nothing.
 */
#include "app/TFormFavouriteStorage.h"

#include "app/TForm1.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TFormStorage.h"

namespace foliant {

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
