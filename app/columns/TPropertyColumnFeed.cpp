#include "app/columns/TPropertyColumnFeed.h"

#include "app/columns/TOle2SummaryReader.h"
#include "platform/props/TPropertyNotices.h"

#include <QMetaObject>
#include <QPointer>

namespace foliant {

TPropertyColumnFeed::TPropertyColumnFeed(TFileListModel& list, TPropertyReader::Providers providers,
                                         TPropertyReader::Config config, QObject* parent)
    : QObject(parent), m_list(list) {
  if (providers.empty()) providers = TPropertyReader::standardProviders(std::make_shared<TOle2SummaryReader>());
  // The reader calls back from a worker: hop to this object's thread, once per burst.
  QPointer<TPropertyColumnFeed> self(this);
  m_reader = std::make_unique<TPropertyReader>(
      std::move(providers),
      [self] {
        QMetaObject::invokeMethod(
            self.data(), [self] { if (self) self->drain(); }, Qt::QueuedConnection);
      },
      config);
  m_slicer.setInterval(0);
  connect(&m_slicer, &QTimer::timeout, this, &TPropertyColumnFeed::submitSlice);
  connect(&m_list, &QAbstractItemModel::modelReset, this, &TPropertyColumnFeed::restart);
  connect(&m_list, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { rowsAdded(first, last); });
  restart();
}

TPropertyColumnFeed::~TPropertyColumnFeed() {
  m_slicer.stop();
  m_reader.reset();  // joins the workers before the list can go
}

bool TPropertyColumnFeed::busy() const {
  return !m_list.valueKeys().empty() && (m_nextEntry < m_list.result().size() || !m_reader->settled());
}

void TPropertyColumnFeed::restart() {
  m_reader->restart(m_list.valueKeys());
  m_nextEntry = 0;
  if (m_list.valueKeys().empty()) {
    m_slicer.stop();
    return;
  }
  if (m_list.rowCount() > 0) m_slicer.start();
}

void TPropertyColumnFeed::listingEnded() {
  m_listingEnded = true;
  restWhenAllRead();
}

void TPropertyColumnFeed::restWhenAllRead() {
  if (m_listingEnded && !busy()) m_reader->rest();
}

void TPropertyColumnFeed::rowsAdded(int, int) {
  if (!m_list.valueKeys().empty() && !m_slicer.isActive()) m_slicer.start();
}

void TPropertyColumnFeed::measure(const QElapsedTimer& step) {
  m_longestStepNs = std::max(m_longestStepNs, step.nsecsElapsed());
}

void TPropertyColumnFeed::submitSlice() {
  QElapsedTimer step;
  step.start();
  // Entries are numbered in the order they were listed, whatever the rows' order.
  const TListingResult& result = m_list.result();
  const std::uint32_t end = std::min<std::uint32_t>(result.size(), m_nextEntry + kSlice);
  std::vector<TPropertyReader::Request> requests;
  requests.reserve(end - m_nextEntry);
  for (std::uint32_t e = m_nextEntry; e < end; ++e) requests.push_back({e, result.fullPath(e)});
  // A worker holding the queue: try again on the next turn of the event loop.
  if (!m_reader->trySubmit(requests)) return;
  m_nextEntry = end;
  if (m_nextEntry >= result.size()) m_slicer.stop();
  measure(step);
}

void TPropertyColumnFeed::drain() {
  QElapsedTimer step;
  step.start();
  std::vector<TPropertyReader::Result> results;
  if (!m_reader->tryTakeResults(results)) {
    QTimer::singleShot(kRetryMs, this, &TPropertyColumnFeed::drain);  // a worker holds the queue
    return;
  }
  if (!results.empty()) {
    m_delivered += results.size();
    std::vector<std::pair<std::uint32_t, TPropertySet>> values;
    values.reserve(results.size());
    for (auto& r : results) values.emplace_back(r.entry, std::move(r.values));
    m_list.setPropertyValues(std::move(values));
  }
  measure(step);
  for (const std::string& text : TPropertyNotices::session().takeUnshown()) emit notice(QString::fromStdString(text));
  if (!busy()) {
    // Values arrived in no order: a list sorted by one of them takes its final order now.
    const int column = m_list.sortColumn();
    if (column >= static_cast<int>(m_list.columns().size()) && column < m_list.columnCount()) {
      m_list.sort(column, m_list.sortOrder());
    }
    emit allRead();
    restWhenAllRead();
  }
}

} // namespace foliant
