/*
 * Builds what assistive technology sees of TTreeViewEx. A factory, installed once, gives each view
 * a TTreeViewAccessible whose children are the rows in sight, counted from the scroll bar's top
 * row. Each row's TTreeRowAccessible is made on first request, registered with QAccessible and
 * cached by row number in m_rows. The cache is trimmed to the rows in sight plus the current row
 * once it reaches kRowsKept, and emptied by forgetRows. A row interface holds only the view and a
 * row number, so it reads the model afresh on each call.
 */
#include "app/dirtree/TTreeViewAccessible.h"

#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TTreeViewEx.h"

#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <QPointer>

namespace foliant {
namespace {

// The interfaces of rows kept at most: past it those scrolled out of sight are dropped.
constexpr int kRowsKept = 512;

// One shown row, by its number: its name, its level in the tree as its description, its
// states and the tree's actions on it (expand, collapse, select).
class TTreeRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  // The guarded pointer turns null when the view is deleted, so the row then reports itself
  // invalid instead of reaching a deleted view.
  TTreeRowAccessible(TTreeViewEx* view, int row) : m_view(view), m_row(row) {}

  static const QString& expandAction() {
    static const QString name = QStringLiteral("expand");
    return name;
  }
  static const QString& collapseAction() {
    static const QString name = QStringLiteral("collapse");
    return name;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid())
      return {};
    // Select is always offered; a node with children adds collapse when expanded or expand when
    // collapsed.
    QStringList names{pressAction()};
    const TDirTreeModel& model = *m_view->dirTreeModel();
    if (model.hasChildNodes(m_row))
      names << (model.isExpanded(m_row) ? collapseAction() : expandAction());
    return names;
  }
  // The shown name and the description of each of the tree's actions (the bridge of this Qt
  // hands a reader the action's own name and the description, not the shown name).
  static const std::array<const char*, 2>* actionTexts(const QString& name) {
    static constexpr std::array<const char*, 2> expand{QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Expand"),
                                                       QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Expands the folder")};
    static constexpr std::array<const char*, 2> collapse{
        QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Collapse"),
        QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Collapses the folder")};
    static constexpr std::array<const char*, 2> select{QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Select"),
                                                       QT_TRANSLATE_NOOP("foliant::TTreeViewEx", "Selects the row")};
    if (name == expandAction())
      return &expand;
    if (name == collapseAction())
      return &collapse;
    return name == pressAction() ? &select : nullptr;
  }
  // Index 0 is the shown name, translated in the TTreeViewEx context where the strings were
  // marked; names this class doesn't know fall back to Qt's own text.
  QString localizedActionName(const QString& name) const override {
    const auto* texts = actionTexts(name);
    return texts != nullptr ? TTreeViewEx::tr((*texts)[0]) : QAccessibleActionInterface::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    const auto* texts = actionTexts(name);
    return texts != nullptr ? TTreeViewEx::tr((*texts)[1]) : QAccessibleActionInterface::localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    if (!isValid())
      return;
    // Expand and collapse go through the view, so a collapse first moves a current row it hides up
    // to the collapsed node.
    if (name == expandAction())
      m_view->expandRow(m_row);
    else if (name == collapseAction())
      m_view->collapseRow(m_row);
    else if (name == pressAction())
      m_view->setCurrentIndex(index());
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // Valid while the view lives, still has a model and the number is below the row count; after the
  // rows change, a number still in range may name another node.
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
    if (!isValid())
      return {};
    // The level is one-based: a row of depth 0 reads Level 1.
    if (kind == QAccessible::Description)
      return TTreeViewEx::tr("Level %1").arg(m_view->dirTreeModel()->depth(m_row) + 1);
    if (kind != QAccessible::Name)
      return {};
    return index().data().toString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid())
      return {};
    // visualRect is in viewport coordinates, while readers expect screen ones, so the top-left is
    // mapped to global.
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
    // Cached rows scrolled out of sight land here, since visualRect places them outside the
    // viewport.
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

// Qt passes the class name of each object it wants an interface for; any other key returns null,
// leaving that object to Qt's other factories.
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
  // The function-local static runs the installation once, however many views are built, so the
  // factory is never registered twice.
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

// Its children are the rows in sight, as a tree widget's are: a reader that asks for every
// child gets a screenful, whatever the tree holds.
int TTreeViewAccessible::firstShownRow() const { return view()->topRow(); }

int TTreeViewAccessible::childCount() const {
  const TDirTreeModel* model = view()->dirTreeModel();
  if (model == nullptr)
    return 0;
  // One more than the whole rows that fit, for a partly shown row at the bottom: a 300-pixel
  // viewport with 20-pixel rows gives 16.
  const int shown = view()->viewport()->height() / view()->rowHeight() + 1;
  // Capped by the rows left from the top: with 1000 rows and top row 990 it gives 10; never
  // negative.
  return std::clamp(model->rowCount() - firstShownRow(), 0, shown);
}

QAccessibleInterface* TTreeViewAccessible::child(int index) const {
  if (index < 0 || index >= childCount())
    return nullptr;
  return rowInterface(firstShownRow() + index);
}

QAccessibleInterface* TTreeViewAccessible::rowInterface(int row) const {
  if (const auto known = m_rows.constFind(row); known != m_rows.cend())
    return QAccessible::accessibleInterface(*known);
  if (m_rows.size() >= kRowsKept) {
    // Rows out of sight go; the current row stays, a reader may hold it.
    const int first = firstShownRow();
    const int last = first + childCount();
    const int current = view()->currentIndex().row();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
      // Rows in sight survive, so when a screenful holds more than kRowsKept rows, the cache stays
      // above the limit and is scanned on every new row.
      if ((it.key() < first || it.key() >= last) && it.key() != current) {
        QAccessible::deleteAccessibleInterface(it.value());
        it = m_rows.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Registration hands the interface to QAccessible; the id is keyed by row number alone, so a
  // number reused after the rows change needs forgetRows to drop the old interface.
  auto* interface = new TTreeRowAccessible(view(), row);
  m_rows.insert(row, QAccessible::registerAccessibleInterface(interface));
  return interface;
}

int TTreeViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // Only this view's own valid rows map to an index; a cached row scrolled out of sight gives -1.
  const auto* row = dynamic_cast<const TTreeRowAccessible*>(child);
  if (row == nullptr || row->parent() != this || !row->isValid())
    return -1;
  const int index = row->row() - firstShownRow();
  return index >= 0 && index < childCount() ? index : -1;
}

QAccessibleInterface* TTreeViewAccessible::childAt(int x, int y) const {
  // Readers pass screen coordinates; indexAt gives an invalid index outside the viewport or past
  // the last row.
  const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex index = view()->indexAt(point);
  return index.isValid() ? rowInterface(index.row()) : nullptr;
}

QAccessibleInterface* TTreeViewAccessible::focusChild() const {
  // The current row may lie out of sight; its interface is still made on demand.
  const QModelIndex current = view()->currentIndex();
  return view()->hasFocus() && current.isValid() ? rowInterface(current.row()) : nullptr;
}

} // namespace foliant
