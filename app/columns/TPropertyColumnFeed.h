#pragma once
// Fills the file list's property and short-name columns: hands every listed entry to the
// property reader in small slices (the user-interface thread never builds more than a
// slice of paths at once), takes finished values when the reader signals them and gives
// them to the list in one change per delivery. A new listing or a change of columns
// starts over; when everything is read and the list is sorted by a property column, it is
// sorted once more. Once the listing has ended and every entry has its values, the reader
// rests (its helpers go at once, not after their idle grace).

#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "app/listing/TFileListModel.h"
#include "platform/props/TPropertyReader.h"

namespace foliant {

class TPropertyColumnFeed : public QObject {
  Q_OBJECT
public:
  // No providers: the standard ones, with OLE documents read through TOle2SummaryReader.
  explicit TPropertyColumnFeed(TFileListModel& list, TPropertyReader::Providers providers = {},
                               TPropertyReader::Config config = {}, QObject* parent = nullptr);
  ~TPropertyColumnFeed() override;

  // Entries handed to the reader per slice.
  static constexpr std::uint32_t kSlice = 4096;
  static constexpr int kRetryMs = 2;

  // Entries wait to be handed over or read, or their values to reach the list.
  [[nodiscard]] bool busy() const;
  [[nodiscard]] std::uint64_t filesDelivered() const { return m_delivered; }
  // The longest single step this feed took on the user-interface thread (handing over a
  // slice or taking a delivery), in milliseconds.
  [[nodiscard]] double longestStepMs() const { return static_cast<double>(m_longestStepNs) / 1e6; }
  [[nodiscard]] TPropertyReader& reader() { return *m_reader; }
  // Every value is read again from now on (the user's Refresh).
  void forgetValuesRead() { m_reader->clearCache(); }
  // The listing began, or ended (finished or stopped).
  void listingBegins() { m_listingEnded = false; }
  void listingEnded();

signals:
  // Every listed entry so far has its values.
  void allRead();
  // Something about reading the user is to be told once (TPropertyNotices).
  void notice(const QString& text);

private:
  void restart();
  void rowsAdded(int first, int last);
  void submitSlice();
  void drain();
  void measure(const QElapsedTimer& step);
  void restWhenAllRead();

  TFileListModel& m_list;
  std::unique_ptr<TPropertyReader> m_reader;
  QTimer m_slicer;
  std::uint32_t m_nextEntry = 0;  // entries before it are handed over
  std::uint64_t m_delivered = 0;
  bool m_listingEnded = false;
  qint64 m_longestStepNs = 0;
};

} // namespace foliant
