#include "app/dirtree/TDirTreeTextBuild.h"

#include "app/dirtree/TDirTreeLineFormats.h"
#include "platform/base/ThreadStart.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <vector>

namespace foliant {
namespace {

// Lines set at a time: a stop waits for one slice at most.
constexpr int kLinesPerSlice = 8192;

} // namespace

TDirTreeTextBuild::TDirTreeTextBuild(TDirTreeText text, const QFont& font, QObject& target, std::function<void()> made)
    : m_text(std::move(text)), m_font(font), m_targetThread(target.thread()), m_made(std::move(made)) {
  m_worker = tryStartThread([this] { make(); });
  // Without a thread to spare the document is made here.
  if (!m_worker)
    make();
}

TDirTreeTextBuild::~TDirTreeTextBuild() {
  m_stop = true;
  if (m_worker)
    m_worker->join();
}

std::unique_ptr<QTextDocument> TDirTreeTextBuild::take() {
  const std::lock_guard lock(m_mutex);
  return std::move(m_document);
}

void TDirTreeTextBuild::make() {
  QString all;
  std::vector<TDirTreeLineStyle> styles;
  ForEachDirTreeLine(m_text, [&](std::string_view line, TDirTreeLineStyle style) {
    if (!styles.empty())
      all += u'\n';
    all += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    styles.push_back(style);
  });
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  document->setDefaultFont(m_font);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  // The formats are given line by line as the text is set.
  auto* formats = new TDirTreeLineFormats(document.get());
  formats->setStyles(std::move(styles));
  QTextCursor cursor(document.get());
  qsizetype from = 0;
  while (from < all.size()) {
    if (m_stop)
      return;
    // The next slice of lines, with its last line's break.
    qsizetype end = from;
    for (int lines = 0; lines < kLinesPerSlice && end < all.size(); ++lines) {
      const qsizetype lineBreak = all.indexOf(u'\n', end);
      end = lineBreak < 0 ? all.size() : lineBreak + 1;
    }
    cursor.insertText(all.mid(from, end - from));
    from = end;
  }
  document->moveToThread(m_targetThread);
  {
    const std::lock_guard lock(m_mutex);
    m_document = std::move(document);
  }
  QMetaObject::invokeMethod(&m_news, m_made, Qt::QueuedConnection);
}

} // namespace foliant
