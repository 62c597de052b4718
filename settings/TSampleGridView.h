#pragma once
// Paints a small TCellGrid (the settings dialog's sample) with its fonts, colours, bands
// and grid lines. The grid is not owned.

#include <QWidget>

namespace foliant {

class TCellGrid;

class TSampleGridView : public QWidget {
  Q_OBJECT
public:
  explicit TSampleGridView(const TCellGrid& grid, QWidget* parent = nullptr);
  [[nodiscard]] const TCellGrid& grid() const { return m_grid; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  [[nodiscard]] int rowHeight() const;
  const TCellGrid& m_grid;
};

} // namespace foliant
