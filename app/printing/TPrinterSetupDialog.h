#pragma once
// "Print Setup": the printer (each installed printer, and "Print to File (PDF)" with the
// file to write), the paper and the orientation. OK takes the choice; printing to a file
// needs a file name first.

#include "app/printing/TPrinterChoice.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace foliant {

class TPrinterSetupDialog : public QDialog {
  Q_OBJECT
public:
  // Shows `setup` among the installed printers `printers`.
  TPrinterSetupDialog(const TPrinterSetup& setup, const QStringList& printers, QWidget* parent = nullptr);

  // The choice as the controls stand; a relative file name is taken in the home folder.
  [[nodiscard]] TPrinterSetup chosen() const;

  [[nodiscard]] QComboBox* printerBox() const { return m_printer; }
  [[nodiscard]] QLineEdit* fileBox() const { return m_file; }
  [[nodiscard]] QComboBox* paperBox() const { return m_paper; }
  [[nodiscard]] QRadioButton* landscapeButton() const { return m_landscape; }
  [[nodiscard]] QPushButton* okButton() const;

private:
  void browse();
  void updateControls();
  [[nodiscard]] bool toFileChosen() const;

  QComboBox* m_printer = nullptr;
  QLineEdit* m_file = nullptr;
  QPushButton* m_browse = nullptr;
  QComboBox* m_paper = nullptr;
  QRadioButton* m_portrait = nullptr;
  QRadioButton* m_landscape = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};

} // namespace foliant
