#pragma once
// The rich edit's text of a scanned tree. Its lines are made on a worker; then they go into
// the shown document in slices between the window's events, each within a few
// milliseconds: the rich edit lays out every line of a document set in one piece or put in
// whole, which for 10^6 lines held the window for a third of a second. The worker also
// makes that document and sizes its buffers for the whole text: grown slice by slice on the
// window's thread, a buffer of tens of MB copied into fresh pages held the window for
// hundreds of milliseconds at a time.

#include "output/dirtree/DirTreeLines.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QTextDocument;
class QThread;
class QTimer;

namespace foliant {

class TDirTreeTextBuild {
public:
  // Shows a new empty document (of the window's thread) and returns it as shown.
  using ShowDocument = std::function<QTextDocument&(std::unique_ptr<QTextDocument>)>;

  // Starts making the lines of `text`; once made, `show` gets their document, which takes
  // their line formats, then the lines in slices, and `done` runs after the last. Made on
  // the window's thread; nothing runs after the build is destroyed.
  TDirTreeTextBuild(TDirTreeText text, ShowDocument show, std::function<void()> done);
  // Stops the worker at its next slice of lines and waits for it.
  ~TDirTreeTextBuild();
  TDirTreeTextBuild(const TDirTreeTextBuild&) = delete;
  TDirTreeTextBuild& operator=(const TDirTreeTextBuild&) = delete;

private:
  void make();
  // On the window's thread: the formats, then the slices.
  void start();
  void putSlices();

  // On the worker: an empty document whose buffers hold the whole text.
  [[nodiscard]] std::unique_ptr<QTextDocument> makeSizedDocument();

  TDirTreeText m_text;
  ShowDocument m_show;
  std::function<void()> m_done;
  QThread* const m_windowThread;
  // Made by the worker, then shown.
  std::unique_ptr<QTextDocument> m_sized;
  QTextDocument* m_document = nullptr;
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
