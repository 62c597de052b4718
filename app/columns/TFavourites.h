#pragma once
// The favourites menu (puFavs of btnFav) without the menu: its fixed items "Clear List"
// and a separator, then one item per favourite folder, captioned with the folder's path or
// a bracketed special-folder caption such as "[Recycle Bin]".

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/columns/IFavouriteStorage.h"

namespace foliant {

class TFavourites {
public:
  struct Item {
    QString caption;    // as written, "&" not escaped
    std::int64_t tag;   // the tick count when it was made
  };
  // What a click on a favourite does: select a folder path, or a special folder by caption.
  struct Navigator {
    std::function<void(const QString& path)> selectFolder;
    std::function<void(const QString& bracketedCaption)> selectSpecialFolder;
  };

  static constexpr int kFixedItems = 2;  // "Clear List" and the separator
  static const QString kClearListCaption;  // "Clear List"
  static const QString kExistsMessage;     // "Item already Exists in Favourites"

  explicit TFavourites(IFavouriteStorage& storage) : m_storage(storage) {}

  // Reads back the favourites the settings keys hold ("FavCount", "Fav1".."FavN"), so that
  // a new run starts with the menu the last one left. Empty and repeated captions are
  // skipped.
  void loadStored();

  // btnFavClick: adds the combo's path, or when it is empty (a virtual folder) the
  // special folder's bracketed caption. Returns the message to show: caption + " Added",
  // or "Item already Exists in Favourites" (the menu is then unchanged).
  QString btnFavClick(const QString& comboPath, const QString& specialFolderCaption);
  // btnFavMouseDown: whether "Clear List" is enabled (at least one favourite).
  [[nodiscard]] bool clearListEnabled() const { return !m_items.empty(); }
  // FavsItemClick for the favourite at `index` (0-based, after the fixed items).
  void FavsItemClick(int index, const Navigator& navigator) const;
  // ClearList1Click: drops every favourite and erases the window's settings section.
  void ClearList1Click();

  [[nodiscard]] const std::vector<Item>& items() const { return m_items; }
  // All menu items' texts as a menu shows them: "Clear List", "" (separator), then the
  // favourites with "&" doubled, so that no character becomes an access key.
  [[nodiscard]] std::vector<QString> menuTexts() const;
  [[nodiscard]] static QString menuText(const QString& caption);

private:
  [[nodiscard]] bool contains(const QString& caption) const;

  IFavouriteStorage& m_storage;
  std::vector<Item> m_items;
};

} // namespace foliant
