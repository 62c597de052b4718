#pragma once
// The staging grid as a read-only table for the hidden Grid tab: one table row per grid row
// (the fixed header rows in bold), the texts as the grid shows them.
//
// The grid is plain C++ and tells nobody when it changes: whoever fills it holds a Change
// for as long as it works on it, so that views reload the whole table afterwards and never
// read a grid that is half filled.

#include <QAbstractTableModel>

namespace foliant {

class TCellGrid;

class TCellGridModel final : public QAbstractTableModel {
  Q_OBJECT
public:
  // `grid` must outlive the model.
  explicit TCellGridModel(const TCellGrid& grid, QObject* parent = nullptr);

  // Begins a reset of the model on construction and ends it on destruction.
  class Change {
  public:
    explicit Change(TCellGridModel& model) : m_model(model) { m_model.beginResetModel(); }
    ~Change() { m_model.endResetModel(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

  private:
    TCellGridModel& m_model;
  };

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  const TCellGrid& m_grid;
};

} // namespace foliant
