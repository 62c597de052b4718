#include "app/dirtree/TDirTreeTextBuild.h"

#include "app/dirtree/TDirTreeLineFormats.h"
#include "platform/base/ThreadStart.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

namespace foliant {
namespace {

// Lines made and put in at a time: a stop waits for one slice at most.
constexpr int kLinesPerSlice = 1024;
// The window's time for putting slices in between two of its turns.
constexpr qint64 kFeedTurnMs = 15;

} // namespace

TDirTreeTextBuild::TDirTreeTextBuild(TDirTreeText text, ShowDocument show, std::function<void()> done)
    : m_text(std::move(text)), m_show(std::move(show)), m_done(std::move(done)),
      m_windowThread(QThread::currentThread()) {
  m_worker = tryStartThread([this] { make(); });
  // Without a thread to spare the lines are made here.
  if (!m_worker)
    make();
}

TDirTreeTextBuild::~TDirTreeTextBuild() {
  m_stop = true;
  if (m_worker)
    m_worker->join();
}

void TDirTreeTextBuild::make() {
  QString slice;
  int lines = 0;
  ForEachDirTreeLine(m_text, [&](std::string_view line, TDirTreeLineStyle style) {
    if (m_stop)
      return;
    if (lines == kLinesPerSlice) {
      slice += u'\n';
      m_slices.push_back(std::move(slice));
      slice = QString();
      lines = 0;
    } else if (lines > 0) {
      slice += u'\n';
    }
    slice += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    ++lines;
    m_styles.push_back(style);
  });
  if (m_stop)
    return;
  if (lines > 0)
    m_slices.push_back(std::move(slice));
  m_sized = makeSizedDocument();
  if (m_stop)
    return;
  QMetaObject::invokeMethod(&m_news, [this] { start(); }, Qt::QueuedConnection);
}

std::unique_ptr<QTextDocument> TDirTreeTextBuild::makeSizedDocument() {
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  // The lines once, without a layout, then taken out: the text buffer and the tables of
  // blocks and fragments keep their size for the lines put in again, and their pages are
  // touched here.
  QTextCursor cursor(document.get());
  for (const QString& lines : m_slices) {
    if (m_stop)
      return {};
    cursor.insertText(lines);
  }
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  document->moveToThread(m_windowThread);
  return document;
}

void TDirTreeTextBuild::start() {
  m_document = &m_show(std::move(m_sized));
  // The document is empty: its formats are given line by line as the slices go in.
  auto* formats = new TDirTreeLineFormats(m_document);
  formats->setStyles(std::move(m_styles));
  m_feed = new QTimer(&m_news);
  m_feed->setInterval(0);
  QObject::connect(m_feed, &QTimer::timeout, &m_news, [this] { putSlices(); });
  m_feed->start();
  putSlices();
}

void TDirTreeTextBuild::putSlices() {
  QElapsedTimer turn;
  turn.start();
  QTextCursor cursor(m_document);
  cursor.movePosition(QTextCursor::End);
  while (m_nextSlice < m_slices.size() && turn.elapsed() < kFeedTurnMs) {
    cursor.insertText(m_slices[m_nextSlice]);
    // Its memory goes as it is put in.
    m_slices[m_nextSlice++] = QString();
  }
  if (m_nextSlice < m_slices.size())
    return;
  m_feed->stop();
  m_slices = {};
  if (m_done)
    m_done();
}

} // namespace foliant
