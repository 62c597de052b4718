#pragma once
// The real main window of an output benchmark: every part installed and shown, its
// settings in `settingsFile`, messages silent (questions answered Yes), and `tree` listed
// with "Subfolders" ticked, to the end of the list's sort.

#include "app/MainWindowParts.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/listing/TListingController.h"
#include "app/listing/TShellTree.h"
#include "bench/support/SilentMessages.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace foliant::bench {

class BenchWindow {
public:
  BenchWindow(const std::string& tree, const std::filesystem::path& settingsFile)
      : m_form(options(settingsFile)), m_parts(installMainWindowParts(m_form)) {
    m_form.show();
    m_form.controls().SearchSubfolders->setChecked(true);
    m_parts.listing.tree()->selectFolder(tree);
    TListingController& controller = m_parts.listing.controller();
    while (!m_form.state().IsIdle || controller.searching() || controller.fileList().sorting())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("listed %d entries\n", controller.fileList().rowCount());
  }

  [[nodiscard]] TForm1& form() { return m_form; }
  [[nodiscard]] const TMainWindowParts& parts() const { return m_parts; }

private:
  static TForm1::StartupOptions options(const std::filesystem::path& settingsFile) {
    TForm1::StartupOptions options;
    options.settingsFile = settingsFile;
    options.messages = std::make_shared<SilentMessages>();
    return options;
  }

  TForm1 m_form;
  const TMainWindowParts m_parts;
};

} // namespace foliant::bench
