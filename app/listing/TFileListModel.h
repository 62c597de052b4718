#pragma once
// The file list's table model over a TListingResult: rows are compact records, texts are
// made only when a view asks, each search batch is one row insert.

#include <QAbstractTableModel>

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/listing/TListColumn.h"
#include "platform/fs/TListingResult.h"

namespace foliant {

struct TFileListDisplay {
  bool showExtensions = true;  // "File Extensions"
  bool sizeInBytes = false;    // "File Size as bytes"
  bool folderSizes = false;    // "Folder Sizes"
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

  [[nodiscard]] const TListingResult& result() const { return m_result; }
  [[nodiscard]] std::uint32_t entryAt(int row) const { return m_order[static_cast<std::size_t>(row)]; }
  [[nodiscard]] bool isFolder(int row) const { return m_result.entry(entryAt(row)).stat.isFolder(); }
  [[nodiscard]] std::string fullPath(int row) const { return m_result.fullPath(entryAt(row)); }
  // The text of a cell as shown (also for the outputs that copy the list).
  [[nodiscard]] QString cellText(int row, TListColumn column) const;
  [[nodiscard]] QString caption(int row) const;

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
  QString sizeText(std::uint32_t entry) const;
  QString typeText(std::uint32_t entry) const;
  QString ownerText(std::uint32_t uid) const;
  [[nodiscard]] std::shared_ptr<const SortKeys> makeSortKeys(TListColumn column) const;
  static std::vector<std::uint32_t> sortedOrder(std::vector<std::uint32_t> order, const SortKeys& keys,
                                                bool descending);
  void applyOrder(std::vector<std::uint32_t> order);
  void finishBackgroundSort();

  TListingResult m_result;
  std::vector<std::uint32_t> m_order;  // row -> entry
  std::vector<std::uint32_t> m_rowOf;  // entry -> row
  std::vector<TListColumn> m_columns;
  TFileListDisplay m_display;
  std::unordered_map<std::uint32_t, std::int64_t> m_folderSizes;
  mutable std::unordered_map<std::uint32_t, bool> m_sizeRequested;
  mutable std::unordered_map<std::uint32_t, QString> m_owners;
  FolderSizeRequest m_requestSize;
  std::thread m_sortThread;
  std::atomic<bool> m_sortDone{true};
  std::uint64_t m_sortEpoch = 0;  // bumped by every sort and clear: late results are dropped
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace foliant
