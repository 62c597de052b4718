#include "app/columns/TFavourites.h"

#include <QDateTime>

namespace foliant {

const QString TFavourites::kClearListCaption = QStringLiteral("Clear List");
const QString TFavourites::kExistsMessage = QStringLiteral("Item already Exists in Favourites");

QString TFavourites::btnFavClick(const QString& comboPath, const QString& specialFolderCaption) {
  const QString caption = comboPath.isEmpty() ? specialFolderCaption : comboPath;
  for (const Item& item : m_items) {
    if (item.caption == caption) return kExistsMessage;
  }
  m_items.push_back({caption, QDateTime::currentMSecsSinceEpoch()});
  const int count = static_cast<int>(m_items.size());
  m_storage.writeInteger(QStringLiteral("FavCount"), count);
  m_storage.writeString(QStringLiteral("Fav") + QString::number(count), caption);
  return caption + QStringLiteral(" Added");
}

void TFavourites::FavsItemClick(int index, const Navigator& navigator) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  const QString& caption = m_items[static_cast<std::size_t>(index)].caption;
  if (caption.startsWith(QLatin1Char('['))) {
    if (navigator.selectSpecialFolder) navigator.selectSpecialFolder(caption);
  } else if (navigator.selectFolder) {
    navigator.selectFolder(caption);
  }
}

void TFavourites::ClearList1Click() {
  m_items.clear();
  m_storage.eraseSection();
}

QString TFavourites::menuText(const QString& caption) {
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::vector<QString> TFavourites::menuTexts() const {
  std::vector<QString> texts{kClearListCaption, QString()};
  for (const Item& item : m_items) texts.push_back(menuText(item.caption));
  return texts;
}

} // namespace foliant
