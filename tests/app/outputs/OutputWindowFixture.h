#pragma once
// The main window with its listing and output commands, headless: the save dialog, the
// opener and the private temporary folder are replaced by recorders, and the message boxes
// only record what they would say. `m_folder` is the folder to list ("list me"); tests put
// their files there before they list it.

#include "app/TForm1.h"
#include "app/TFormColumns.h"
#include "app/TFormListing.h"
#include "app/listing/TShellTree.h"
#include "app/outputs/TFormOutputs.h"
#include "output/commands/OutputFiles.h"
#include "platform/print/FakePrinter.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace foliant::test {

class OutputWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    useHomeBelow(m_env, m_temp.path());
    m_folder = m_temp / "list me";
    std::filesystem::create_directories(m_folder);
    std::filesystem::create_directories(m_temp / "private");
  }

  // A window with the listing and the outputs; the settings file may set the preferences.
  std::unique_ptr<TForm1> makeForm(std::vector<std::string> arguments = {}, const std::string& settings = {}) {
    if (!settings.empty())
      writeFile(m_temp / "FoliantPro.xml",
                "<?xml version=\"1.0\"?><Configuration><Form1>" + settings + "</Form1></Configuration>");
    TForm1::StartupOptions options;
    options.arguments = std::move(arguments);
    options.settingsFile = m_temp / "FoliantPro.xml";
    options.messages = m_messages;
    auto form = std::make_unique<TForm1>(std::move(options));
    m_listing = &TFormListing::install(*form, m_searchConfig);
    if (m_withColumns)
      TFormColumns::install(*form, *m_listing);
    m_outputs = &TFormOutputs::install(*form, *m_listing);
    m_outputs->SaveDialog = [this](const TSaveDialogRequest& saveRequest) {
      m_dialogs.push_back(saveRequest);
      m_statusWhileAsking = m_formShown ? m_formShown->statusText(1) : QString();
      return m_saveAs;
    };
    m_outputs->TemporaryFolder = [this] { return m_temp / "private"; };
    m_outputs->OpenFile = [this](const std::filesystem::path& file, const std::filesystem::path& folder) {
      m_opened.emplace_back(file, folder);
      return 42;
    };
    m_formShown = form.get();
    return form;
  }

  // Print Setup's printer is a FakePrinter turned as given (m_fakePrinter once an output
  // asks for it).
  void useFakePrinter(PrinterOrientation chosen = PrinterOrientation::Portrait) {
    m_outputs->MakePrinter = [this, chosen] {
      auto fake = std::make_unique<FakePrinter>();
      fake->setOrientation(chosen);
      m_fakePrinter = fake.get();
      return fake;
    };
  }

  void showListing(TForm1& form) {
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.state().IsIdle; }));
    ASSERT_TRUE(m_listing->tree()->selectFolder(m_folder.string()));
    ASSERT_TRUE(waitUntil([&] { return form.state().IsIdle && !m_listing->controller().searching(); }));
  }

  TempFolder m_temp;
  ScopedEnvironment m_env;
  std::filesystem::path m_folder;
  std::shared_ptr<RecordingMessages> m_messages = std::make_shared<RecordingMessages>();
  // The column commands too: the check lists and the property columns' feed.
  bool m_withColumns = false;
  // How the listing reads folders (a reader that fails where a test wants it to).
  TFileSearch::Config m_searchConfig;
  TFormListing* m_listing = nullptr;
  TFormOutputs* m_outputs = nullptr;
  FakePrinter* m_fakePrinter = nullptr;
  TForm1* m_formShown = nullptr;
  std::optional<std::filesystem::path> m_saveAs;
  std::vector<TSaveDialogRequest> m_dialogs;
  QString m_statusWhileAsking;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> m_opened;
};

} // namespace foliant::test
