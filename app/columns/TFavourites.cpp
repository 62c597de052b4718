/*
 * Keeps the favourites in memory and mirrors them into a settings store as a count ("FavCount")
 * plus one string per favourite ("Fav1" to "FavN"). loadStored rebuilds the list from the store,
 * btnFavClick appends a favourite and writes the new count and key, and ClearList1Click erases the
 * whole section. Each item's tag is the current milliseconds since the epoch at the time it was
 * added.
 */
#include "app/columns/TFavourites.h"

#include <QDateTime>

#include <algorithm>

namespace foliant {

const QString TFavourites::kClearListCaption = QStringLiteral("Clear List");
const QString TFavourites::kExistsMessage = QStringLiteral("Item already Exists in Favourites");

namespace {

// Numbers start at 1; for example, 3 gives "Fav3".
QString favouriteKey(int number) { return QStringLiteral("Fav") + QString::number(number); }

} // namespace

void TFavourites::loadStored() {
  m_items.clear();
  // A missing count reads as 0, which leaves the list empty.
  const int count = m_storage.readInteger(QStringLiteral("FavCount")).value_or(0);
  for (int number = 1; number <= count; ++number) {
    const std::optional<QString> caption = m_storage.readString(favouriteKey(number));
    // A missing key, an empty caption and a repeated caption are each skipped.
    if (!caption || caption->isEmpty() || contains(*caption))
      continue;
    m_items.push_back({*caption, QDateTime::currentMSecsSinceEpoch()});
  }
  // Skipped keys leave gaps: number the favourites afresh, so that the next one added
  // (written as "Fav" + the new count) overwrites none of them.
  if (static_cast<int>(m_items.size()) != count) {
    // Example: with FavCount 4 and Fav2 empty, three items remain, so FavCount becomes 3 and Fav1
    // to Fav3 are rewritten. The old Fav4 stays in the store but lies past the count.
    m_storage.writeInteger(QStringLiteral("FavCount"), static_cast<int>(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i)
      m_storage.writeString(favouriteKey(static_cast<int>(i) + 1), m_items[i].caption);
  }
}

bool TFavourites::contains(const QString& caption) const {
  return std::any_of(m_items.begin(), m_items.end(), [&](const Item& item) { return item.caption == caption; });
}

QString TFavourites::btnFavClick(const QString& comboPath, const QString& specialFolderCaption) {
  // An empty combo path means a virtual folder, which is stored by its bracketed caption.
  const QString caption = comboPath.isEmpty() ? specialFolderCaption : comboPath;
  if (contains(caption)) return kExistsMessage;
  m_items.push_back({caption, QDateTime::currentMSecsSinceEpoch()});
  const int count = static_cast<int>(m_items.size());
  m_storage.writeInteger(QStringLiteral("FavCount"), count);
  // The new key number equals the new size, which relies on loadStored having numbered the stored
  // keys without gaps.
  m_storage.writeString(favouriteKey(count), caption);
  return caption + QStringLiteral(" Added");
}

void TFavourites::FavsItemClick(int index, const Navigator& navigator) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  const QString& caption = m_items[static_cast<std::size_t>(index)].caption;
  // A leading "[" marks a special folder. A navigator callback that is not set does nothing.
  if (caption.startsWith(QLatin1Char('['))) {
    if (navigator.selectSpecialFolder) navigator.selectSpecialFolder(caption);
  } else if (navigator.selectFolder) {
    navigator.selectFolder(caption);
  }
}

void TFavourites::ClearList1Click() {
  m_items.clear();
  // With the section gone, FavCount is absent, so the next loadStored reads 0.
  m_storage.eraseSection();
}

QString TFavourites::menuText(const QString& caption) {
  QString text = caption;
  // Example: "A&B" becomes "A&&B".
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::vector<QString> TFavourites::menuTexts() const {
  // The first two texts are the fixed items, so favourite i appears at position i + kFixedItems.
  std::vector<QString> texts{kClearListCaption, QString()};
  for (const Item& item : m_items) texts.push_back(menuText(item.caption));
  return texts;
}

} // namespace foliant
