#pragma once
// The rich edit's document of a scanned tree, made on a worker: setting a text of 10^5
// lines and giving each line its format would hold the window for most of a second. The
// document is made whole (lines, formats, plain-text layout) and then handed to the
// window's thread.

#include "output/dirtree/DirTreeLines.h"

#include <QFont>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTextDocument;

namespace foliant {

class TDirTreeTextBuild {
public:
  // Starts making the document of `text` in `font`; `made` runs on the thread of `target`
  // once it is made, never after the build is destroyed.
  TDirTreeTextBuild(TDirTreeText text, const QFont& font, QObject& target, std::function<void()> made);
  // Stops the worker at its next slice of lines and waits for it.
  ~TDirTreeTextBuild();
  TDirTreeTextBuild(const TDirTreeTextBuild&) = delete;
  TDirTreeTextBuild& operator=(const TDirTreeTextBuild&) = delete;

  // The made document, now of the target's thread (null before it is made); the caller owns it.
  [[nodiscard]] std::unique_ptr<QTextDocument> take();

private:
  void make();

  TDirTreeText m_text;
  QFont m_font;
  QThread* m_targetThread;
  // Receives the news that the document is made; its pending news goes with it.
  QObject m_news;
  std::function<void()> m_made;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::unique_ptr<QTextDocument> m_document;
  std::optional<std::thread> m_worker;
};

} // namespace foliant
