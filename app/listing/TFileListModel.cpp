#include "app/listing/TFileListModel.h"

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

#include <QMetaObject>

#include "app/listing/ListingText.h"
#include "platform/base/MappedAllocator.h"
#include "platform/base/TCollation.h"
#include "platform/base/ThreadStart.h"
#include "platform/os/FileSize.h"
#include "platform/props/PermissionText.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TMimeDatabase.h"

namespace foliant {
namespace {

std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

} // namespace

TFileListModel::TFileListModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_columns{TListColumn::Name, TListColumn::InFolder, TListColumn::Size,
                TListColumn::ItemType, TListColumn::DateModified} {}

TFileListModel::~TFileListModel() { finishBackgroundSort(); }

void TFileListModel::clear() {
  finishBackgroundSort();
  beginResetModel();
  m_result.clear();
  m_order.clear();
  m_order.shrink_to_fit();
  m_rowOf.clear();
  m_rowOf.shrink_to_fit();
  m_folderSizes.clear();
  m_sizeRequested.clear();
  m_folderTexts.clear();
  m_folderTexts.shrink_to_fit();
  m_dateTexts = TDateTimeTexts();
  m_values.clear();
  m_values.shrink_to_fit();
  endResetModel();
}

void TFileListModel::appendBatch(const TSearchBatch& batch) {
  // A sort's worker may still be reading the entries for its keys.
  if (m_sortKeysMade.valid()) m_sortKeysMade.wait();
  if (batch.entries.empty()) {
    m_result.append(batch);  // folder announcements only
    return;
  }
  const int first = static_cast<int>(m_order.size());
  beginInsertRows({}, first, first + static_cast<int>(batch.entries.size()) - 1);
  const std::uint32_t base = m_result.size();
  m_result.append(batch);
  // A large listing comes as one batch: sized for it, not doubled past it.
  if (const std::size_t rows = m_order.size() + batch.entries.size(); rows > m_order.capacity()) {
    const std::size_t room = std::max(rows, m_order.capacity() * 2);
    m_order.reserve(room);
    m_rowOf.reserve(room);
  }
  for (std::uint32_t e = base; e < m_result.size(); ++e) {
    m_rowOf.push_back(static_cast<std::uint32_t>(m_order.size()));
    m_order.push_back(e);
  }
  endInsertRows();
}

void TFileListModel::setColumns(std::vector<TListColumn> columns) {
  beginResetModel();
  m_sortColumn = sortColumnAmong(columns, m_propertyColumns);
  m_columns = std::move(columns);
  updateValueKeys();
  endResetModel();
}

void TFileListModel::setPropertyColumns(std::vector<TPropertyColumn> columns) {
  if (columns == m_propertyColumns) return;
  beginResetModel();
  m_sortColumn = sortColumnAmong(m_columns, columns);
  m_propertyColumns = std::move(columns);
  updateValueKeys();
  endResetModel();
}

// The rows stay sorted by the same column wherever it moves; when it goes, the first column
// takes its place, so that a listing running meanwhile still ends sorted.
int TFileListModel::sortColumnAmong(const std::vector<TListColumn>& columns,
                                    const std::vector<TPropertyColumn>& properties) {
  if (m_sortColumn < 0) return -1;
  const auto sorted = static_cast<std::size_t>(m_sortColumn);
  if (sorted < m_columns.size()) {
    const auto it = std::find(columns.begin(), columns.end(), m_columns[sorted]);
    if (it != columns.end()) return static_cast<int>(it - columns.begin());
  } else if (sorted - m_columns.size() < m_propertyColumns.size()) {
    const TPropertyKey& key = m_propertyColumns[sorted - m_columns.size()].key;
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const TPropertyColumn& c) { return c.key == key; });
    if (it != properties.end()) return static_cast<int>(columns.size() + (it - properties.begin()));
  }
  m_sortOrder = Qt::AscendingOrder;
  return columns.empty() && properties.empty() ? -1 : 0;
}

void TFileListModel::updateValueKeys() {
  std::vector<TPropertyKey> keys;
  for (const TPropertyColumn& c : m_propertyColumns) keys.push_back(c.key);
  if (columnOf(TListColumn::ShortPath) >= 0) keys.push_back(pkey::keys().shortPath);
  if (columnOf(TListColumn::ShortName) >= 0) keys.push_back(pkey::keys().shortName);
  if (keys == m_valueKeys) return;
  m_valueKeys = std::move(keys);
  m_values.clear();
}

int TFileListModel::propertyColumnOf(const TPropertyKey& key) const {
  for (std::size_t i = 0; i < m_propertyColumns.size(); ++i) {
    if (m_propertyColumns[i].key == key) return static_cast<int>(m_columns.size() + i);
  }
  return -1;
}

void TFileListModel::setPropertyValues(std::vector<std::pair<std::uint32_t, TPropertySet>> values) {
  int firstRow = rowCount();
  int lastRow = -1;
  for (auto& [entry, set] : values) {
    if (entry >= m_result.size()) continue;
    if (m_values.size() < m_result.size()) m_values.resize(m_result.size());
    auto& cells = m_values[entry];
    cells.clear();
    for (std::size_t k = 0; k < m_valueKeys.size(); ++k) {
      if (const TPropertyValue* v = set.find(m_valueKeys[k])) cells.emplace_back(static_cast<std::uint16_t>(k), *v);
    }
    cells.shrink_to_fit();
    const int row = static_cast<int>(m_rowOf[entry]);
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
  }
  // One change signal per delivery keeps the view's work independent of the file count.
  if (lastRow >= firstRow && columnCount() > 0) {
    emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1), {Qt::DisplayRole});
  }
}

const TPropertyValue* TFileListModel::propertyValue(std::uint32_t entry, const TPropertyKey& key) const {
  if (entry >= m_values.size()) return nullptr;
  for (const auto& [k, value] : m_values[entry]) {
    if (m_valueKeys[k] == key) return &value;
  }
  return nullptr;
}

QString TFileListModel::propertyText(int row, const TPropertyKey& key) const {
  std::string text;
  appendPropertyText(entryAt(row), key, text);
  return QString::fromStdString(text);
}

void TFileListModel::appendPropertyText(std::uint32_t entry, const TPropertyKey& key, std::string& out) const {
  const TPropertyValue* v = propertyValue(entry, key);
  if (v == nullptr) return;
  if (v->kind() == TPropertyValue::Kind::Time) {
    m_dateTexts.appendUtf8(v->integer(), out);
    return;
  }
  if (v->kind() == TPropertyValue::Kind::WallClock) {
    m_dateTexts.appendWallClockUtf8(v->integer(), out);
    return;
  }
  utf8::appendSanitized(out, v->displayText());
}

QString TFileListModel::columnText(int row, int column) const {
  std::string text;
  appendColumnUtf8(row, column, text);
  return QString::fromStdString(text);
}

void TFileListModel::appendColumnUtf8(int row, int column, std::string& out) const {
  if (column < 0 || column >= columnCount()) return;
  const auto c = static_cast<std::size_t>(column);
  if (c < m_columns.size()) {
    appendCellUtf8(row, m_columns[c], out);
    return;
  }
  appendPropertyText(entryAt(row), m_propertyColumns[c - m_columns.size()].key, out);
}

int TFileListModel::columnOf(TListColumn column) const {
  const auto it = std::find(m_columns.begin(), m_columns.end(), column);
  return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

void TFileListModel::setDisplay(const TFileListDisplay& display) {
  m_display = display;
  if (!m_order.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TFileListModel::setFolderSize(std::uint32_t entry, std::int64_t bytes) {
  if (entry >= m_result.size()) return;
  m_folderSizes[entry] = bytes;
  const int column = columnOf(TListColumn::Size);
  if (column >= 0) {
    const QModelIndex cell = index(static_cast<int>(m_rowOf[entry]), column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
}

std::optional<std::int64_t> TFileListModel::folderSize(std::uint32_t entry) const {
  const auto it = m_folderSizes.find(entry);
  if (it == m_folderSizes.end()) return std::nullopt;
  return it->second;
}

QString TFileListModel::caption(int row) const {
  std::string text;
  appendCaption(entryAt(row), text);
  return QString::fromStdString(text);
}

void TFileListModel::prefetchAfter(int row) const {
  // The record first; its name a few rows later, when the record is there to say where it is.
  constexpr int kRecordAhead = 16, kNameAhead = 8;
  if (row + kRecordAhead < rowCount()) __builtin_prefetch(&m_result.entry(entryAt(row + kRecordAhead)));
  if (row + kNameAhead < rowCount()) __builtin_prefetch(m_result.name(entryAt(row + kNameAhead)).data());
}

void TFileListModel::appendCaption(std::uint32_t e, std::string& out) const {
  std::string_view name = m_result.name(e);
  if (!m_result.entry(e).stat.isFolder() && !m_display.showExtensions) {
    const std::string_view ext = extensionOf(name);
    if (!ext.empty()) name.remove_suffix(ext.size() + 1);
  }
  appendDecodedFileName(out, name);
}

void TFileListModel::appendSize(std::uint32_t e, std::string& out) const {
  const TFileStat& stat = m_result.entry(e).stat;
  if (!stat.isFolder()) {
    out += m_display.sizeInBytes ? std::to_string(stat.size) : FormatFileSize(stat.size);
    return;
  }
  if (!m_display.folderSizes) return;
  const auto known = folderSize(e);
  if (!known) {
    // Reading a folder's size for the first time starts its computation.
    if (m_requestSize && !m_sizeRequested[e]) {
      m_sizeRequested[e] = true;
      m_requestSize(e, m_result.fullPath(e));
    }
    return;
  }
  out += m_display.sizeInBytes ? std::to_string(*known) : FormatFileSize(*known);
}

void TFileListModel::appendType(std::uint32_t e, std::string& out) const {
  const TFileStat& stat = m_result.entry(e).stat;
  if (stat.isFolder()) {
    out += "File folder";
    return;
  }
  if (stat.isSymlink()) {
    out += "Link";
    return;
  }
  const std::string_view name = m_result.name(e);
  // A FIFO, socket or device is typed as what it is, never by its name.
  if (const std::string& described = typeText(TMimeDatabase::system().typeForEntry(stat.mode, name)); !described.empty()) {
    out += described;
    return;
  }
  const std::string_view ext = stat.mode == 0 || S_ISREG(stat.mode) ? extensionOf(name) : std::string_view();
  if (ext.empty()) {
    out += "File";
    return;
  }
  out += shownFileName(ext).toUpper().toStdString();
  out += " File";
}

const std::string& TFileListModel::typeText(const std::string& mimeType) const {
  auto it = m_typeTexts.find(mimeType);
  if (it == m_typeTexts.end()) {
    std::string text;
    utf8::appendSanitized(text, TMimeDatabase::system().comment(mimeType));
    it = m_typeTexts.emplace(mimeType, std::move(text)).first;
  }
  return it->second;
}

const std::string& TFileListModel::ownerText(std::uint32_t uid) const {
  auto it = m_owners.find(uid);
  if (it == m_owners.end()) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    std::string name = std::to_string(uid);
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
      name = QString::fromLocal8Bit(found->pw_name).toStdString();
    }
    it = m_owners.emplace(uid, std::move(name)).first;
  }
  return it->second;
}

const std::string& TFileListModel::folderText(std::uint32_t folder) const {
  if (folder >= m_folderTexts.size()) m_folderTexts.resize(std::max<std::size_t>(folder + 1, m_result.folderCount()));
  std::string& text = m_folderTexts[folder];
  if (text.empty()) text = decodeFileName(m_result.folderPath(folder));
  return text;
}

QString TFileListModel::cellText(int row, TListColumn column) const {
  std::string text;
  appendCellUtf8(row, column, text);
  return QString::fromStdString(text);
}

void TFileListModel::appendCellUtf8(int row, TListColumn column, std::string& out) const {
  const std::uint32_t e = entryAt(row);
  const TEntryRecord& entry = m_result.entry(e);
  // An entry that could not be looked up shows its name, folder and kind, nothing made up.
  if (!entry.stat.hasDetails() && isLookUpDetail(column)) return;
  switch (column) {
    case TListColumn::Name: appendCaption(e, out); return;
    case TListColumn::InFolder:
    case TListColumn::ParentFolder: out += folderText(entry.folder); return;
    case TListColumn::Size: appendSize(e, out); return;
    case TListColumn::ItemType: appendType(e, out); return;
    case TListColumn::DateModified: m_dateTexts.appendUtf8(entry.stat.modified(), out); return;
    // Without a birth time from the file system the cell stays empty rather than repeat
    // the modification time.
    case TListColumn::DateCreated:
      if (entry.stat.hasCreated()) m_dateTexts.appendUtf8(entry.stat.created(), out);
      return;
    case TListColumn::DateAccessed: m_dateTexts.appendUtf8(entry.stat.accessed(), out); return;
    case TListColumn::Attributes: out += permissionText(entry.stat.mode); return;
    case TListColumn::Owner: out += ownerText(entry.stat.uid); return;
    case TListColumn::FullPath: appendDecodedFileName(out, m_result.fullPath(e)); return;
    case TListColumn::FolderName: appendDecodedFileName(out, m_result.folderBaseName(entry.folder)); return;
    case TListColumn::ShortPath: appendPropertyText(e, pkey::keys().shortPath, out); return;
    case TListColumn::ShortName: appendPropertyText(e, pkey::keys().shortName, out); return;
  }
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size() + m_propertyColumns.size());
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (static_cast<std::size_t>(index.column()) >= m_columns.size()) {
    return role == Qt::DisplayRole ? QVariant(columnText(index.row(), index.column())) : QVariant();
  }
  const TListColumn column = m_columns[static_cast<std::size_t>(index.column())];
  if (role == Qt::DisplayRole) return cellText(index.row(), column);
  if (role == Qt::TextAlignmentRole && column == TListColumn::Size) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && column == TListColumn::Name) {
    return shownFileName(fullPath(index.row()));
  }
  return {};
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return {};
  }
  const auto c = static_cast<std::size_t>(section);
  return c < m_columns.size() ? listColumnCaption(m_columns[c]) : m_propertyColumns[c - m_columns.size()].caption;
}

// What rows are sorted by, copied out of the model so that a worker thread can sort while
// the model goes on; indexed by entry.
struct TFileListModel::SortKeys {
  enum class Kind { Name, Number, Time, Text, Property, Rule } kind = Kind::Name;
  struct Ordered {
    std::uint8_t rank = 0;  // 0 empty, 1 number, 2 text only
    double number = 0;
    QString text;
  };
  std::vector<Ordered> ordered;
  EntryLess rule;
  // The large keys are mapped: made and dropped on the worker, from its heap they would stay
  // resident after the sort.
  // The names' keys by entry: each the name's collation key, a zero byte and the name's own
  // bytes, so that names the collation finds equal still have an order of their own, the
  // same on every run. They are kept in the parts of the threads that made them.
  TMappedVector<std::string_view> nameKeys;
  std::vector<TMappedVector<char>> nameKeyParts;
  TMappedVector<std::int64_t> numbers;      // a time's seconds
  TMappedVector<std::int32_t> nanoseconds;  // and the nanoseconds within them
  std::vector<QString> texts;
  // The collation keys of `texts` (or of the ordered values' texts), made on the worker.
  std::vector<std::string> textKeys;
};

std::shared_ptr<TFileListModel::SortKeys> TFileListModel::makeSortKeys(int modelColumn) const {
  auto keys = std::make_shared<SortKeys>();
  const std::uint32_t n = m_result.size();
  if (m_sortRule) {
    if (EntryLess rule = m_sortRule(*this, modelColumn)) {
      keys->kind = SortKeys::Kind::Rule;
      keys->rule = std::move(rule);
      return keys;
    }
  }
  if (static_cast<std::size_t>(modelColumn) >= m_columns.size()) {
    const TPropertyKey& key = m_propertyColumns[static_cast<std::size_t>(modelColumn) - m_columns.size()].key;
    keys->kind = SortKeys::Kind::Property;
    keys->ordered.resize(n);
    for (std::uint32_t e = 0; e < n; ++e) {
      const TPropertyValue* v = propertyValue(e, key);
      // A number that is not finite orders with nothing (a NaN would break the order itself).
      if (v == nullptr || (v->hasOrderNumber() && !std::isfinite(v->orderNumber()))) continue;
      auto& o = keys->ordered[e];
      if (v->hasOrderNumber()) {
        o.rank = 1;
        o.number = v->orderNumber();
      } else {
        o.rank = 2;
        o.text = QString::fromStdString(v->displayText());
      }
    }
    return keys;
  }
  const TListColumn column = m_columns[static_cast<std::size_t>(modelColumn)];
  switch (column) {
    case TListColumn::Name:
      break;  // collated by completeKeys
    case TListColumn::Size:
      keys->kind = SortKeys::Kind::Number;
      keys->numbers.resize(n);
      for (std::uint32_t e = 0; e < n; ++e) {
        const TFileStat& s = m_result.entry(e).stat;
        keys->numbers[e] = s.isFolder() ? folderSize(e).value_or(0) : s.size;
      }
      break;
    case TListColumn::DateModified:
    case TListColumn::DateCreated:
    case TListColumn::DateAccessed:
      // By the times as shown, also those past 2262 that nanoseconds cannot hold.
      keys->kind = SortKeys::Kind::Time;
      keys->numbers.resize(n);
      keys->nanoseconds.resize(n);
      for (std::uint32_t e = 0; e < n; ++e) {
        const TFileStat& s = m_result.entry(e).stat;
        const TFileTime time = column == TListColumn::DateModified ? s.modified()
                               : column == TListColumn::DateCreated ? s.created()
                                                                    : s.accessed();
        keys->numbers[e] = time.seconds;
        keys->nanoseconds[e] = time.nanoseconds;
      }
      break;
    default:
      keys->kind = SortKeys::Kind::Text;
      keys->texts.resize(n);
      for (std::size_t row = 0; row < m_order.size(); ++row) {
        keys->texts[m_order[row]] = cellText(static_cast<int>(row), column);
      }
  }
  return keys;
}

void TFileListModel::completeKeys(SortKeys& keys, std::vector<std::uint32_t>& rows) const {
  const auto n = static_cast<std::uint32_t>(rows.size());
  TCollation collation = TCollation::forUser();
  orderTies(rows);
  collateNames(keys, n, collation);
  collateTexts(keys, collation);
  if (keys.kind == SortKeys::Kind::Name) return;
  // Equal values (sizes, dates, types) show in name order, as a file manager shows them; the
  // sort by value that follows keeps it.
  rows = sortedByName(std::move(rows), keys, false);
  keys.nameKeys = {};
  keys.nameKeyParts = {};
}

void TFileListModel::orderTies(std::vector<std::uint32_t>& rows) const {
  // Every entry by its folder's place among the folders ordered by path, then by entry (one
  // folder's entries arrive in that folder's own order). The sorts start from this order and
  // keep it for equal keys, so that a tree listed twice sorts the same although the search's
  // threads deliver its folders in another order each time. By runs of one folder's entries
  // (a folder's entries come together), so that the work beyond one look at each entry is
  // over the folders.
  const auto n = static_cast<std::uint32_t>(rows.size());
  struct Run {
    std::uint32_t folder;
    std::uint32_t first;
    std::uint32_t end;
  };
  std::vector<Run> runs;
  for (std::uint32_t e = 0; e < n; ++e) {
    const std::uint32_t folder = m_result.entry(e).folder;
    if (runs.empty() || runs.back().folder != folder) runs.push_back({folder, e, e});
    runs.back().end = e + 1;
  }
  const std::vector<std::uint32_t> ranks = m_result.folderRanksByPath();
  std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    return ranks[a.folder] != ranks[b.folder] ? ranks[a.folder] < ranks[b.folder] : a.first < b.first;
  });
  std::size_t at = 0;
  for (const Run& run : runs)
    for (std::uint32_t e = run.first; e < run.end; ++e) rows[at++] = e;
}

void TFileListModel::collateNames(SortKeys& keys, std::uint32_t n, TCollation& collation) const {
  // A collation key takes a while (twice the sort of a million names): parts of the names
  // are keyed on threads of their own, each with a copy of the collation.
  constexpr std::uint32_t kNamesPerPart = 1 << 16;
  constexpr unsigned kMostParts = 8;
  const std::uint32_t parts =
      std::clamp<std::uint32_t>(n / kNamesPerPart, 1, std::clamp(std::thread::hardware_concurrency(), 1u, kMostParts));
  keys.nameKeys.resize(n);
  keys.nameKeyParts.resize(parts);
  const auto collatePart = [this, &keys, n, parts](std::uint32_t part, TCollation& partCollation) {
    const std::uint32_t first = static_cast<std::uint32_t>(std::uint64_t{n} * part / parts);
    const std::uint32_t end = static_cast<std::uint32_t>(std::uint64_t{n} * (part + 1) / parts);
    TMappedVector<char>& buffer = keys.nameKeyParts[part];
    // Reserved once for keys of the usual size: growing the keys of 10^6 names by doubling
    // touched twice the memory, fresh pages each time.
    std::size_t bytes = 0;
    for (std::uint32_t e = first; e < end; ++e) bytes += m_result.name(e).size();
    buffer.reserve(3 * bytes + 8 * std::size_t{end - first});
    TMappedVector<std::size_t> starts(std::size_t{end - first} + 1);
    for (std::uint32_t e = first; e < end; ++e) {
      starts[e - first] = buffer.size();
      const std::string_view name = m_result.name(e);
      const std::string_view key = partCollation.key(name);
      buffer.insert(buffer.end(), key.begin(), key.end());
      buffer.push_back('\0');
      buffer.insert(buffer.end(), name.begin(), name.end());
    }
    starts[end - first] = buffer.size();
    for (std::uint32_t e = first; e < end; ++e)
      keys.nameKeys[e] = std::string_view(buffer.data() + starts[e - first], starts[e - first + 1] - starts[e - first]);
  };
  std::deque<TCollation> copies;  // made here: the collation is not read by two threads at once
  std::vector<std::thread> helpers;
  std::vector<std::uint32_t> leftOver;
  for (std::uint32_t part = 1; part < parts; ++part) {
    TCollation& own = copies.emplace_back(collation);
    std::optional<std::thread> helper = tryStartThread([&collatePart, &own, part] { collatePart(part, own); });
    if (helper)
      helpers.push_back(std::move(*helper));
    else
      leftOver.push_back(part);
  }
  collatePart(0, collation);
  for (const std::uint32_t part : leftOver) collatePart(part, collation);
  for (std::thread& helper : helpers) helper.join();
}

void TFileListModel::collateTexts(SortKeys& keys, TCollation& collation) {
  // A column repeats its texts (a type for thousands of files): each distinct one is keyed once.
  std::unordered_map<QString, std::string> keyOf;
  const auto keyFor = [&](const QString& text) -> const std::string& {
    auto [at, added] = keyOf.try_emplace(text);
    if (added) {
      const QByteArray utf8 = text.toUtf8();
      at->second = collation.key(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    return at->second;
  };
  if (keys.kind == SortKeys::Kind::Text) {
    keys.textKeys.resize(keys.texts.size());
    for (std::size_t e = 0; e < keys.texts.size(); ++e) keys.textKeys[e] = keyFor(keys.texts[e]);
    keys.texts = {};
  } else if (keys.kind == SortKeys::Kind::Property) {
    keys.textKeys.resize(keys.ordered.size());
    for (std::size_t e = 0; e < keys.ordered.size(); ++e)
      if (keys.ordered[e].rank == 2) keys.textKeys[e] = keyFor(keys.ordered[e].text);
  }
}

namespace {

// Eight bytes of a key from `from` on as a number that orders as the bytes do (a shorter key,
// padded with zeros, orders first or equal: its length then decides, as for a prefix).
std::uint64_t orderedBytes(std::string_view name, std::size_t from) {
  std::uint64_t bytes = 0;
  for (std::size_t i = from; i < from + 8; ++i)
    bytes = (bytes << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return bytes;
}

} // namespace

std::vector<std::uint32_t> TFileListModel::sortedByName(std::vector<std::uint32_t> order, const SortKeys& keys,
                                                        bool descending) {
  // Each row sorts with its name key's first sixteen bytes inline: most comparisons of a
  // large list then read no key at all (names of a listing often share their first eight
  // bytes), where following every row to its key missed the cache each time. Equal names (in
  // two folders) keep their order (the place), as a stable sort would keep it.
  constexpr std::size_t kInlineBytes = 16;
  struct Row {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t entry;
    std::uint32_t place;
  };
  const auto name = [&](std::uint32_t e) { return keys.nameKeys[e]; };
  TMappedVector<Row> rows(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string_view n = name(order[i]);
    rows[i] = {orderedBytes(n, 0), orderedBytes(n, 8), order[i], static_cast<std::uint32_t>(i)};
  }
  const auto compare = [&](const Row& a, const Row& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if (a.next != b.next) return a.next < b.next ? -1 : 1;
    const std::string_view x = name(a.entry), y = name(b.entry);
    // Keys within the inline bytes differ only in their length (the zero padding).
    if (x.size() <= kInlineBytes && y.size() <= kInlineBytes) return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    return x.compare(y);
  };
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    const int c = descending ? compare(b, a) : compare(a, b);
    return c != 0 ? c < 0 : a.place < b.place;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) order[i] = rows[i].entry;
  return order;
}

std::vector<std::uint32_t> TFileListModel::sortedOrder(std::vector<std::uint32_t> order, const SortKeys& keys,
                                                       bool descending) {
  const auto sortBy = [&](auto less) {
    if (descending) {
      std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
    } else {
      std::stable_sort(order.begin(), order.end(), less);
    }
  };
  switch (keys.kind) {
    case SortKeys::Kind::Name:
      order = sortedByName(std::move(order), keys, descending);
      break;
    case SortKeys::Kind::Number:
      sortBy([&](std::uint32_t a, std::uint32_t b) { return keys.numbers[a] < keys.numbers[b]; });
      break;
    case SortKeys::Kind::Time:
      sortBy([&](std::uint32_t a, std::uint32_t b) {
        return keys.numbers[a] != keys.numbers[b] ? keys.numbers[a] < keys.numbers[b]
                                                  : keys.nanoseconds[a] < keys.nanoseconds[b];
      });
      break;
    case SortKeys::Kind::Text:
      sortBy([&](std::uint32_t a, std::uint32_t b) { return keys.textKeys[a] < keys.textKeys[b]; });
      break;
    case SortKeys::Kind::Property:
      // Empty cells first, then values with a number by number, then the rest by text.
      sortBy([&](std::uint32_t a, std::uint32_t b) {
        const auto& x = keys.ordered[a];
        const auto& y = keys.ordered[b];
        if (x.rank != y.rank) return x.rank < y.rank;
        if (x.rank == 1) return x.number < y.number;
        return keys.textKeys[a] < keys.textKeys[b];
      });
      break;
    case SortKeys::Kind::Rule:
      sortBy(keys.rule);
      break;
  }
  return order;
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  m_sortColumn = column;
  m_sortOrder = order;
  finishBackgroundSort();
  const std::uint64_t epoch = ++m_sortEpoch;
  const bool descending = order == Qt::DescendingOrder;
  std::shared_ptr<SortKeys> keys = makeSortKeys(column);
  // Every row, as the order of ties is made in it (the rows are every entry).
  std::vector<std::uint32_t> rows(m_order.size());
  if (rowCount() < kBackgroundSortRows) {
    completeKeys(*keys, rows);
    applyOrder(sortedOrder(std::move(rows), *keys, descending));
    emit sortFinished();
    return;
  }
  // The names, the largest keys, are collated on the worker, and the order of ties made there:
  // the window would wait a tenth of a second for a million names at the end of a listing.
  // They read the listing's entries, which appendBatch leaves alone until they are made.
  std::promise<void> keysMade;
  m_sortKeysMade = keysMade.get_future();
  m_sortDone = false;
  std::optional<std::thread> worker = tryStartThread([this, epoch, keys, keysMade = std::move(keysMade), descending,
                                                      rows = std::move(rows)]() mutable {
    completeKeys(*keys, rows);
    keysMade.set_value();
    auto sorted = std::make_shared<std::vector<std::uint32_t>>(sortedOrder(std::move(rows), *keys, descending));
    QMetaObject::invokeMethod(this, [this, epoch, sorted] {
      // A new sort or listing since the start owns the state now: this one ends unheard.
      if (epoch != m_sortEpoch) return;
      // Rows added since the start make this order stale.
      if (sorted->size() == m_order.size()) applyOrder(std::move(*sorted));
      m_sortDone = true;
      emit sortFinished();
    }, Qt::QueuedConnection);
  });
  if (worker) {
    m_sortThread = std::move(*worker);
    return;
  }
  // No thread to be had: sorted here, as a short list is.
  m_sortKeysMade = {};
  rows.resize(m_order.size());
  completeKeys(*keys, rows);
  applyOrder(sortedOrder(std::move(rows), *keys, descending));
  m_sortDone = true;
  emit sortFinished();
}

void TFileListModel::finishBackgroundSort() {
  ++m_sortEpoch;
  if (m_sortThread.joinable()) m_sortThread.join();
}

void TFileListModel::applyOrder(std::vector<std::uint32_t> order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> persistentEntries;
  persistentEntries.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& i : before) persistentEntries.push_back(entryAt(i.row()));
  m_order = std::move(order);
  for (std::size_t row = 0; row < m_order.size(); ++row) m_rowOf[m_order[row]] = static_cast<std::uint32_t>(row);
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    after.push_back(index(static_cast<int>(m_rowOf[persistentEntries[static_cast<std::size_t>(i)]]),
                          before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace foliant
