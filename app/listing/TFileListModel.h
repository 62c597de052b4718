#pragma once
// The file list's table model over a TListingResult: rows are compact records, texts are
// made only when a view asks, each search batch is one row insert.

#include <QAbstractTableModel>

#include <cstdint>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/listing/TDateTimeTexts.h"
#include "app/listing/TListColumn.h"
#include "platform/fs/TListingResult.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertySet.h"

namespace foliant {

class TCollation;

struct TFileListDisplay {
  bool showExtensions = true;  // "File Extensions"
  bool sizeInBytes = false;    // "File Size as bytes"
  bool folderSizes = false;    // "Folder Sizes"
};

// A column filled from the property layer, shown after the built-in columns.
struct TPropertyColumn {
  TPropertyKey key;
  QString caption;
  friend bool operator==(const TPropertyColumn&, const TPropertyColumn&) = default;
};

class TFileListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Asked for a folder's size the first time its Size cell is read with folder sizes on:
  // (entry index, raw full path). The answer comes back through setFolderSize.
  using FolderSizeRequest = std::function<void(std::uint32_t entry, std::string path)>;

  explicit TFileListModel(QObject* parent = nullptr);
  ~TFileListModel() override;

  void clear();
  void appendBatch(const TSearchBatch& batch);
  void setColumns(std::vector<TListColumn> columns);
  [[nodiscard]] const std::vector<TListColumn>& columns() const { return m_columns; }
  [[nodiscard]] int columnOf(TListColumn column) const;  // -1 when not shown
  void setDisplay(const TFileListDisplay& display);
  [[nodiscard]] const TFileListDisplay& display() const { return m_display; }
  void setFolderSizeRequest(FolderSizeRequest request) { m_requestSize = std::move(request); }
  void setFolderSize(std::uint32_t entry, std::int64_t bytes);
  [[nodiscard]] std::optional<std::int64_t> folderSize(std::uint32_t entry) const;

  // Property columns and their values. The values come from outside (the property
  // reader) by entry; valueKeys() names what to read: the keys of the property columns and
  // those of the two short-name columns when shown. Changing the keys drops held values.
  void setPropertyColumns(std::vector<TPropertyColumn> columns);
  [[nodiscard]] const std::vector<TPropertyColumn>& propertyColumns() const { return m_propertyColumns; }
  [[nodiscard]] int propertyColumnOf(const TPropertyKey& key) const;  // model column, -1 when not shown
  [[nodiscard]] const std::vector<TPropertyKey>& valueKeys() const { return m_valueKeys; }
  void setPropertyValues(std::vector<std::pair<std::uint32_t, TPropertySet>> values);
  [[nodiscard]] const TPropertyValue* propertyValue(std::uint32_t entry, const TPropertyKey& key) const;
  [[nodiscard]] QString propertyText(int row, const TPropertyKey& key) const;
  // The text of any model column (built-in or property) of a row.
  [[nodiscard]] QString columnText(int row, int column) const;
  // The same text as UTF-8, appended to `out`: how the outputs copy 10^5 rows without a
  // QString per cell.
  void appendColumnUtf8(int row, int column, std::string& out) const;

  // Lets the owner order rows of a column its own way: returns a strict weak "less" over
  // entries (built from keys it precomputes now, safe to call on a worker thread) or an
  // empty function for the model's own order.
  using EntryLess = std::function<bool(std::uint32_t, std::uint32_t)>;
  using SortRule = std::function<EntryLess(const TFileListModel&, int column)>;
  void setSortRule(SortRule rule) { m_sortRule = std::move(rule); }

  [[nodiscard]] const TListingResult& result() const { return m_result; }
  [[nodiscard]] std::uint32_t entryAt(int row) const { return m_order[static_cast<std::size_t>(row)]; }
  [[nodiscard]] bool isFolder(int row) const { return m_result.entry(entryAt(row)).stat.isFolder(); }
  [[nodiscard]] std::string fullPath(int row) const { return m_result.fullPath(entryAt(row)); }
  // The text of a cell as shown (also for the outputs that copy the list).
  [[nodiscard]] QString cellText(int row, TListColumn column) const;
  void appendCellUtf8(int row, TListColumn column, std::string& out) const;
  [[nodiscard]] QString caption(int row) const;
  // For readers that go through the rows in order (the outputs): starts loading the records
  // and names of the rows after `row`, which a sorted list keeps anywhere in memory.
  void prefetchAfter(int row) const;

  // Lists of at least this many rows are sorted on a worker thread: the rows take their new
  // order when it is done (sortFinished), and the user-interface thread stays free.
  static constexpr int kBackgroundSortRows = 10'000;
  [[nodiscard]] bool sorting() const { return m_sortThread.joinable() && !m_sortDone; }
  [[nodiscard]] int sortColumn() const { return m_sortColumn; }
  [[nodiscard]] Qt::SortOrder sortOrder() const { return m_sortOrder; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
  void sortFinished();

private:
  struct SortKeys;
  void appendCaption(std::uint32_t entry, std::string& out) const;
  void appendSize(std::uint32_t entry, std::string& out) const;
  void appendType(std::uint32_t entry, std::string& out) const;
  void appendPropertyText(std::uint32_t entry, const TPropertyKey& key, std::string& out) const;
  const std::string& ownerText(std::uint32_t uid) const;
  const std::string& typeText(const std::string& mimeType) const;
  const std::string& folderText(std::uint32_t folder) const;
  // The keys of a sort by `modelColumn`, but for those completeKeys makes.
  [[nodiscard]] std::shared_ptr<SortKeys> makeSortKeys(int modelColumn) const;
  // What is read from the entries themselves and the collation keys, which a large list's
  // sort makes on its worker: `rows` (one per entry) in the order of ties (other columns: by
  // name first) and, for the name column, the names' keys.
  void completeKeys(SortKeys& keys, std::vector<std::uint32_t>& rows) const;
  void orderTies(std::vector<std::uint32_t>& rows) const;
  // The keys of the first `n` entries' names in the user's collation.
  void collateNames(SortKeys& keys, std::uint32_t n, TCollation& collation) const;
  // The collation keys of a text column's texts.
  static void collateTexts(SortKeys& keys, TCollation& collation);
  // `order` sorted by `keys`; equal keys keep their order.
  static std::vector<std::uint32_t> sortedOrder(std::vector<std::uint32_t> order, const SortKeys& keys,
                                                bool descending);
  static std::vector<std::uint32_t> sortedByName(std::vector<std::uint32_t> order, const SortKeys& keys,
                                                 bool descending);
  void applyOrder(std::vector<std::uint32_t> order);
  void updateValueKeys();
  [[nodiscard]] int sortColumnAmong(const std::vector<TListColumn>& columns,
                                    const std::vector<TPropertyColumn>& properties);
  void finishBackgroundSort();

  TListingResult m_result;
  std::vector<std::uint32_t> m_order;  // row -> entry
  std::vector<std::uint32_t> m_rowOf;  // entry -> row
  std::vector<TListColumn> m_columns;
  std::vector<TPropertyColumn> m_propertyColumns;
  std::vector<TPropertyKey> m_valueKeys;
  std::vector<std::vector<std::pair<std::uint16_t, TPropertyValue>>> m_values;  // by entry, sparse
  SortRule m_sortRule;
  TFileListDisplay m_display;
  std::unordered_map<std::uint32_t, std::int64_t> m_folderSizes;
  mutable std::unordered_map<std::uint32_t, bool> m_sizeRequested;
  mutable std::unordered_map<std::uint32_t, std::string> m_owners;
  // The Type column's texts by MIME type, as shown: a list of 10^5 files has a few dozen.
  mutable std::unordered_map<std::string, std::string> m_typeTexts;
  // Decoded folder paths by folder id, made on first use ("" until then: no path is empty).
  mutable std::vector<std::string> m_folderTexts;
  TDateTimeTexts m_dateTexts;
  FolderSizeRequest m_requestSize;
  std::thread m_sortThread;
  std::atomic<bool> m_sortDone{true};
  // Set once the running sort's worker no longer reads the entries (m_result).
  std::future<void> m_sortKeysMade;
  std::uint64_t m_sortEpoch = 0;  // bumped by every sort and clear: late results are dropped
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace foliant
