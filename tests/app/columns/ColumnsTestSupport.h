#pragma once
// A host for the column choice that records what it is asked to do, and list helpers.

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

#include "app/columns/IColumnChoiceHost.h"
#include "app/columns/TColumnCheckList.h"
#include "app/listing/TFileListModel.h"
#include "tests/app/listing/FakeListingWindow.h"  // waitUntil

namespace foliant::test {

class FakeColumnHost : public IColumnChoiceHost {
public:
  bool enabled = true;
  bool idle = true;
  bool search = true;
  std::vector<QString> messages;
  int refreshes = 0;  // RefreshFileList
  int relists = 0;    // SHTChange

  bool listingEnabled() const override { return enabled; }
  bool isIdle() const override { return idle; }
  bool searchMode() const override { return search; }
  void showMessage(const QString& text) override { messages.push_back(text); }
  void RefreshFileList() override { ++refreshes; }
  void SHTChange() override { ++relists; }
};

// A click on an item of one of the choice's own list models, as a view makes it.
inline void click(IColumnCheckList& list, const char* text, bool tick) {
  auto& model = dynamic_cast<TColumnCheckList&>(list);
  const int row = model.indexOf(QString::fromUtf8(text));
  model.setData(model.index(row), tick ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

inline std::vector<QString> headers(const TFileListModel& list) {
  std::vector<QString> out;
  for (int c = 0; c < list.columnCount(); ++c) out.push_back(list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  return out;
}

inline int countOf(const std::vector<QString>& texts, const QString& text) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// A batch of entries of one folder, as the search delivers it.
struct TestEntry {
  std::string name;
  bool folder = false;
  std::int64_t size = 0;
};
inline TSearchBatch batchOf(const std::string& folder, const std::vector<TestEntry>& entries) {
  TSearchBatch batch;
  TFolderRecord root;
  root.id = 0;
  root.nameOffset = batch.addName(folder);
  root.nameLength = static_cast<std::uint32_t>(folder.size());
  batch.folders.push_back(root);
  for (const TestEntry& e : entries) {
    TEntryRecord r;
    r.nameOffset = batch.addName(e.name);
    r.nameLength = static_cast<std::uint32_t>(e.name.size());
    r.folder = 0;
    r.stat.size = e.size;
    r.stat.mode = e.folder ? 040755 : 0100644;
    r.stat.flags = e.folder ? TFileStat::kFolder : 0;
    batch.entries.push_back(r);
  }
  return batch;
}

} // namespace foliant::test
