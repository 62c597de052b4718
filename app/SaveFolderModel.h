#pragma once
// The Save dialog's list of a folder's entries: folders first, then the files the chosen type
// admits and every link, by name (hidden names left out). The folder is listed by the file
// search (one level, links never followed) on its own threads, so the window's thread never
// waits on the disk: an entry whose lookup does not answer (a mount point or a link's target
// on a share that stopped) is left out and said, every other entry is listed, and a folder
// shown next lists as well whatever the one before left hanging.

#include <QAbstractListModel>
#include <QIcon>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace foliant {

class SaveFolderModel : public QAbstractListModel {
public:
  enum class Kind : std::uint8_t { Folder, File, Link };
  struct Entry {
    QString name;
    Kind kind = Kind::File;
  };
  // What a listing hands over: its rows in order and the line under the list (empty when
  // everything was listed).
  struct Listed {
    std::vector<Entry> entries;
    QString note;
  };

  explicit SaveFolderModel(QObject* parent = nullptr);
  ~SaveFolderModel() override;

  // Lists `folder` (an absolute path) anew, files matched against `masks` ("*.csv;*.txt"),
  // folders all; the rows of the folder shown before go at once. Returns at once: the rows
  // come when the listing ends.
  void show(const QString& folder, const QString& masks);

  [[nodiscard]] const Entry& entry(int row) const { return m_entries[static_cast<std::size_t>(row)]; }
  [[nodiscard]] const QString& note() const { return m_note; }
  // True once the last shown folder's rows are in.
  [[nodiscard]] bool listed() const { return m_listed; }
  // Called each time a listing's rows are in place (the note with them).
  void onListed(std::function<void()> listed) { m_onListed = std::move(listed); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  struct Listing;
  void take(std::uint64_t number, Listed result);
  [[nodiscard]] const QIcon& iconOf(Kind kind) const;

  std::vector<Entry> m_entries;
  QString m_note;
  std::shared_ptr<Listing> m_listing;
  std::uint64_t m_listingNumber = 0;  // the listing whose rows count
  bool m_listed = false;
  std::function<void()> m_onListed;
  mutable std::array<std::optional<QIcon>, 3> m_icons;  // by Kind
};

// The masks of a Qt name filter: "CSV File (*.csv *.txt)" gives "*.csv;*.txt", a filter
// without parentheses "*".
[[nodiscard]] QString MasksOfNameFilter(const QString& nameFilter);

} // namespace foliant
