#include "app/SaveFolderModel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/base/TCollation.h"
#include "platform/base/ThreadStart.h"
#include "platform/fs/ISearchConsumer.h"
#include "platform/fs/TFileMask.h"
#include "platform/fs/TFileSearch.h"

namespace foliant {
namespace {

QString noteOf(const TSearchSummary& summary) {
  if (summary.unreadableFolders > 0) {
    if (summary.firstUnreadableError == ETIMEDOUT)
      return QObject::tr("A disk did not answer in time (a network share that stopped?): the folder is not listed.");
    return QObject::tr("The folder could not be read: %1").arg(QString::fromLocal8Bit(std::strerror(summary.firstUnreadableError)));
  }
  if (summary.unansweredEntries > 0)
    return QObject::tr("%1 item(s) left out: the disk did not answer in time.").arg(summary.unansweredEntries);
  return {};
}

} // namespace

// One folder's listing: the search and what it found so far, kept on the search's delivery
// thread, sorted there at the end (sorting 10^5 names would hold the window) and handed over
// whole.
struct SaveFolderModel::Listing final : ISearchConsumer {
  Listing(QPointer<SaveFolderModel> model, std::uint64_t number, const QString& masks)
      : model(std::move(model)), number(number), mask(masks.toStdString()) {}

  void searchBatch(std::uint64_t, TSearchBatch batch) override {
    for (const TEntryRecord& record : batch.entries) {
      const std::string_view name = batch.name(record);
      const Kind kind = record.stat.isFolder() ? Kind::Folder : record.stat.isSymlink() ? Kind::Link : Kind::File;
      // A link may lead to a folder, which the type does not filter: it is not followed
      // here (its target may lie on a share that stopped), so every link is shown.
      if (kind == Kind::File && !mask.matches(name)) continue;
      keys.emplace_back(kind != Kind::Folder, std::string(collation.key(name)), found.size());
      found.push_back({QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))), kind});
    }
  }

  void searchEnded(std::uint64_t, const TSearchSummary& summary) override {
    if (summary.cancelled) return;
    std::sort(keys.begin(), keys.end());
    auto result = std::make_shared<Listed>();
    result->entries.reserve(found.size());
    for (const auto& key : keys) result->entries.push_back(std::move(found[std::get<2>(key)]));
    found = {};
    keys = {};
    result->note = noteOf(summary);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [model = model, number = number, result] {
      if (model) model->take(number, std::move(*result));
    }, Qt::QueuedConnection);
  }

  QPointer<SaveFolderModel> model;
  std::uint64_t number;
  TFileMask mask;
  TCollation collation = TCollation::forUser();
  std::vector<Entry> found;
  // Folders first, then by the user's collation (numbers by their value), then found order.
  std::vector<std::tuple<bool, std::string, std::size_t>> keys;
  TFileSearch search{*this};  // last: stopped before the rest goes
};

SaveFolderModel::SaveFolderModel(QObject* parent) : QAbstractListModel(parent) {}

SaveFolderModel::~SaveFolderModel() = default;

void SaveFolderModel::show(const QString& folder, const QString& masks) {
  m_listed = false;
  if (!m_entries.empty() || !m_note.isEmpty()) {
    beginResetModel();
    m_entries.clear();
    m_note.clear();
    endResetModel();
  }
  // The search before may wait in a call that does not return: it is stopped (a wait of up
  // to TFileSearch::kStopWait) and let go on a thread of its own.
  if (std::shared_ptr<Listing> before = std::exchange(m_listing, nullptr)) {
    const auto end = [before = std::move(before)] { before->search.stop(); };
    if (std::optional<std::thread> ender = tryStartThread(end)) ender->detach();
    else end();
  }
  m_listing = std::make_shared<Listing>(QPointer<SaveFolderModel>(this), ++m_listingNumber, masks);
  TSearchOptions options;
  options.folder = QFile::encodeName(folder).toStdString();
  m_listing->search.start(std::move(options));
}

void SaveFolderModel::take(std::uint64_t number, Listed result) {
  if (number != m_listingNumber) return;
  m_listed = true;
  beginResetModel();
  m_entries.swap(result.entries);
  m_note = std::move(result.note);
  endResetModel();
  if (m_onListed) m_onListed();
}

int SaveFolderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SaveFolderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& shown = entry(index.row());
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return shown.name;
  case Qt::DecorationRole:
    return iconOf(shown.kind);
  default:
    return {};
  }
}

const QIcon& SaveFolderModel::iconOf(Kind kind) const {
  // Made when a row of the kind is first drawn: the style draws each at every size, and the
  // link's is composed, which would cost the dialog's start for kinds the folder may not hold.
  const auto slot = static_cast<std::size_t>(kind);
  if (!m_icons[slot]) {
    const QStyle::StandardPixmap standard = kind == Kind::Folder ? QStyle::SP_DirIcon
                                            : kind == Kind::Link ? QStyle::SP_FileLinkIcon
                                                                 : QStyle::SP_FileIcon;
    m_icons[slot] = QApplication::style()->standardIcon(standard);
  }
  return *m_icons[slot];
}

QString MasksOfNameFilter(const QString& nameFilter) {
  const qsizetype open = nameFilter.lastIndexOf(u'(');
  const qsizetype close = nameFilter.lastIndexOf(u')');
  if (open < 0 || close < open) return QStringLiteral("*");
  return nameFilter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts).join(u';');
}

} // namespace foliant
