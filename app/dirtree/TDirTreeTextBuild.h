#pragma once
// The rich edit's text of a scanned tree. Its lines are made on a worker; then they go into
// the shown document in slices between the window's events, each within a few
// milliseconds: the rich edit lays out every line of a document set in one piece or put in
// whole, which for 10^6 lines held the window for a third of a second.

#include "output/dirtree/DirTreeLines.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QTextDocument;
class QTimer;

namespace foliant {

class TDirTreeTextBuild {
public:
  // Starts making the lines of `text`; once made, they are put at the end of `document`
  // (shown, empty, of the window's thread), which takes their line formats, and `done`
  // runs after the last. Nothing runs after the build is destroyed.
  TDirTreeTextBuild(TDirTreeText text, QTextDocument& document, std::function<void()> done);
  // Stops the worker at its next slice of lines and waits for it.
  ~TDirTreeTextBuild();
  TDirTreeTextBuild(const TDirTreeTextBuild&) = delete;
  TDirTreeTextBuild& operator=(const TDirTreeTextBuild&) = delete;

private:
  void make();
  // On the window's thread: the formats, then the slices.
  void start();
  void putSlices();

  TDirTreeText m_text;
  QTextDocument& m_document;
  std::function<void()> m_done;
  // Receives the news that the lines are made, and puts them in; its pending news and
  // timer go with it.
  QObject m_news;
  QTimer* m_feed = nullptr;
  std::atomic<bool> m_stop{false};
  // Made by the worker before it sends the news: the lines in slices, each but the last
  // ending with its line break, and their styles.
  std::vector<QString> m_slices;
  std::vector<TDirTreeLineStyle> m_styles;
  std::size_t m_nextSlice = 0;
  std::optional<std::thread> m_worker;
};

} // namespace foliant
