#include "app/dirtree/TDirTreeTextPane.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>

namespace foliant {

TDirTreeTextPane::TDirTreeTextPane(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);
}

void TDirTreeTextPane::resizeEvent(QResizeEvent* event) {
  // The scroll area's own handling only; the scroll bars then follow the new viewport from
  // the document's size, as they do when the document grows.
  QAbstractScrollArea::resizeEvent(event);
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  emit layout->documentSizeChanged(layout->documentSize());
}

} // namespace foliant
