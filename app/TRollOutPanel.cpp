/*
 * Builds a panel from a header tool button stacked over a content widget, with no margins or
 * spacing between them. Clicking the header flips the collapsed state, and setCollapsed hides or
 * shows the content, swaps the arrow and emits collapsedChanged. Callers put their controls into
 * contentLayout.
 */
#include "app/TRollOutPanel.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace foliant {

TRollOutPanel::TRollOutPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_content(new QWidget(this)),
      m_contentLayout(new QVBoxLayout(m_content)) {
  m_header->setText(caption);
  m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_header->setArrowType(Qt::DownArrow);
  m_header->setAutoRaise(true);
  m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_contentLayout->setContentsMargins(4, 0, 0, 4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_header);
  layout->addWidget(m_content);
  // A click goes through setCollapsed, so the arrow, the content's visibility and the signal
  // change the same way for a click as for a call from code.
  connect(m_header, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
}

QString TRollOutPanel::caption() const { return m_header->text(); }

void TRollOutPanel::setCollapsed(bool collapsed) {
  // Setting the current state again returns here, so collapsedChanged fires only when the state
  // really changes.
  if (collapsed == m_collapsed)
    return;
  m_collapsed = collapsed;
  m_content->setVisible(!collapsed);
  m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
  emit collapsedChanged(collapsed);
}

} // namespace foliant
