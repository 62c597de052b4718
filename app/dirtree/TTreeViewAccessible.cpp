#include "app/dirtree/TTreeViewAccessible.h"

#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TTreeViewEx.h"

#include <QItemSelectionModel>
#include <QPointer>

namespace foliant {
namespace {

// One shown row, by its number.
class TTreeRowAccessible final : public QAccessibleInterface {
public:
  TTreeRowAccessible(TTreeViewEx* view, int row) : m_view(view), m_row(row) {}

  bool isValid() const override {
    return m_view != nullptr && m_view->dirTreeModel() != nullptr && m_row < m_view->dirTreeModel()->rowCount();
  }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (!isValid() || kind != QAccessible::Name)
      return {};
    return index().data().toString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid())
      return {};
    const QRect shown = m_view->visualRect(index());
    return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
  }
  QAccessible::Role role() const override { return QAccessible::TreeItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QModelIndex shown = index();
    const TDirTreeModel& model = *m_view->dirTreeModel();
    state.selectable = true;
    state.focusable = true;
    state.selected = m_view->selectionModel() != nullptr && m_view->selectionModel()->isSelected(shown);
    state.focused = m_view->hasFocus() && m_view->currentIndex() == shown;
    state.expandable = model.hasChildNodes(m_row);
    state.expanded = model.isExpanded(m_row);
    state.collapsed = state.expandable && !state.expanded;
    if (!m_view->viewport()->rect().intersects(m_view->visualRect(shown)))
      state.offscreen = true;
    return state;
  }

  [[nodiscard]] int row() const { return m_row; }

private:
  [[nodiscard]] QModelIndex index() const { return m_view->dirTreeModel()->index(m_row); }

  QPointer<TTreeViewEx> m_view;
  int m_row;
};

QAccessibleInterface* ForTreeView(const QString& key, QObject* object) {
  if (key != QLatin1String(TTreeViewEx::staticMetaObject.className()))
    return nullptr;
  auto* view = qobject_cast<TTreeViewEx*>(object);
  return view != nullptr ? new TTreeViewAccessible(view) : nullptr;
}

} // namespace

TTreeViewAccessible::TTreeViewAccessible(TTreeViewEx* view) : QAccessibleWidget(view, QAccessible::Tree) {}

TTreeViewAccessible::~TTreeViewAccessible() { forgetRows(); }

void TTreeViewAccessible::install() {
  static const bool installed = [] {
    QAccessible::installFactory(&ForTreeView);
    return true;
  }();
  (void)installed;
}

void TTreeViewAccessible::forgetRows() {
  for (const QAccessible::Id id : std::as_const(m_rows))
    QAccessible::deleteAccessibleInterface(id);
  m_rows.clear();
}

TTreeViewEx* TTreeViewAccessible::view() const { return static_cast<TTreeViewEx*>(widget()); }

int TTreeViewAccessible::childCount() const {
  const TDirTreeModel* model = view()->dirTreeModel();
  return model != nullptr ? model->rowCount() : 0;
}

QAccessibleInterface* TTreeViewAccessible::child(int index) const {
  if (index < 0 || index >= childCount())
    return nullptr;
  if (const auto known = m_rows.constFind(index); known != m_rows.cend())
    return QAccessible::accessibleInterface(*known);
  auto* row = new TTreeRowAccessible(view(), index);
  m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
  return row;
}

int TTreeViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* row = dynamic_cast<const TTreeRowAccessible*>(child);
  return row != nullptr && row->parent() == this && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* TTreeViewAccessible::childAt(int x, int y) const {
  const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex index = view()->indexAt(point);
  return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TTreeViewAccessible::focusChild() const {
  const QModelIndex current = view()->currentIndex();
  return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}

} // namespace foliant
