/*
 * Builds the Print Setup form from a TPrinterSetup and the installed printer names, and chosen()
 * turns the controls back into a TPrinterSetup. The printer box lists the printers and then one
 * print-to-file entry; being the last index is how the code recognises file printing, so that
 * entry must stay last. updateControls runs on each printer or file change, enabling the file row
 * only for file printing and keeping OK off while the name is blank.
 */
#include "app/printing/TPrinterSetupDialog.h"

#include "platform/print/QtPrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <utility>

namespace foliant {
namespace {

// The paper box's rows follow this array's order, and chosen() maps the row index back through it,
// so the two must stay in step.
constexpr std::array<std::pair<PaperSize, const char*>, 5> kPapers {{
    {PaperSize::A4, "A4"},
    {PaperSize::A3, "A3"},
    {PaperSize::A5, "A5"},
    {PaperSize::Letter, "Letter"},
    {PaperSize::Legal, "Legal"},
}};

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(const TPrinterSetup& setup, const QStringList& printers, QWidget* parent)
    : QDialog(parent) {
  setObjectName("PrinterSetupDialog1");
  setWindowTitle(tr("Print Setup"));

  m_printer = new QComboBox;
  m_printer->setObjectName("cbPrinter");
  m_printer->addItems(printers);
  m_printer->addItem(tr(QtPrinter::kPrintToFileName));
  // A file setup, or a name not in the list (index -1), selects the file entry: with printers
  // {"A", "B"} and name "C" the box shows index 2.
  const int named = printers.indexOf(QString::fromStdString(setup.printerName));
  m_printer->setCurrentIndex(setup.toFile || named < 0 ? m_printer->count() - 1 : named);

  m_file = new QLineEdit(QFile::decodeName(setup.file.c_str()));
  m_file->setObjectName("edFile");
  // Wide enough to show the usual path whole, within a screen's reach.
  m_file->setMinimumWidth(std::clamp(m_file->fontMetrics().horizontalAdvance(m_file->text()) + 24, 320, 560));
  m_browse = new QPushButton(tr("Browse..."));
  m_browse->setObjectName("btnBrowse");
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_file, 1);
  fileRow->addWidget(m_browse);

  m_paper = new QComboBox;
  m_paper->setObjectName("cbPaper");
  // When setup.paper matches no entry, the box keeps its first row, A4.
  for (const auto& [paper, name] : kPapers) {
    m_paper->addItem(QString::fromLatin1(name));
    if (paper == setup.paper)
      m_paper->setCurrentIndex(m_paper->count() - 1);
  }

  m_portrait = new QRadioButton(tr("Portrait"));
  m_portrait->setObjectName("rbPortrait");
  m_landscape = new QRadioButton(tr("Landscape"));
  m_landscape->setObjectName("rbLandscape");
  (setup.orientation == PrinterOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
  auto* orientationRow = new QHBoxLayout;
  orientationRow->addWidget(m_portrait);
  orientationRow->addWidget(m_landscape);
  orientationRow->addStretch(1);

  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Printer:"), m_printer);
  form->addRow(tr("File:"), fileRow);
  form->addRow(tr("Paper:"), m_paper);
  form->addRow(tr("Orientation:"), orientationRow);
  form->addRow(m_buttons);

  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_printer, &QComboBox::currentIndexChanged, this, &TPrinterSetupDialog::updateControls);
  connect(m_file, &QLineEdit::textChanged, this, &TPrinterSetupDialog::updateControls);
  connect(m_browse, &QPushButton::clicked, this, &TPrinterSetupDialog::browse);
  // Called once here because the connected signals fire only on later changes.
  updateControls();
}

QPushButton* TPrinterSetupDialog::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

bool TPrinterSetupDialog::toFileChosen() const { return m_printer->currentIndex() == m_printer->count() - 1; }

void TPrinterSetupDialog::updateControls() {
  const bool toFile = toFileChosen();
  m_file->setEnabled(toFile);
  m_browse->setEnabled(toFile);
  // A name of only spaces counts as blank, as the trim in chosen() would leave nothing.
  okButton()->setEnabled(!toFile || !m_file->text().trimmed().isEmpty());
}

void TPrinterSetupDialog::browse() {
  const QString file = QFileDialog::getSaveFileName(this, tr("Print to File"), m_file->text(), tr("PDF Document (*.pdf)"));
  // A cancelled file dialog returns an empty string, so the typed name stays.
  if (!file.isEmpty())
    m_file->setText(file);
}

TPrinterSetup TPrinterSetupDialog::chosen() const {
  TPrinterSetup setup;
  setup.toFile = toFileChosen();
  if (setup.toFile) {
    QString typed = m_file->text().trimmed();
    // Only a name with no suffix gains ".pdf": "report" becomes "report.pdf", while "report.txt"
    // is kept.
    if (QFileInfo(typed).suffix().isEmpty())
      typed += QStringLiteral(".pdf");
    // A relative name resolves in the home folder, then cleanPath folds "." and "..": "docs/../a"
    // becomes "docs/../a.pdf", then the home folder plus "/a.pdf".
    const QString absolute = QFileInfo(typed).isAbsolute() ? typed : QDir::home().absoluteFilePath(typed);
    setup.file = QFile::encodeName(QDir::cleanPath(absolute)).toStdString();
  } else {
    setup.printerName = m_printer->currentText().toStdString();
  }
  // A row index of -1 is taken as 0, so no selection maps to A4.
  setup.paper = kPapers.at(static_cast<std::size_t>(std::max(0, m_paper->currentIndex()))).first;
  setup.orientation = m_landscape->isChecked() ? PrinterOrientation::Landscape : PrinterOrientation::Portrait;
  return setup;
}

} // namespace foliant
