#pragma once
// A main window with the real listing installed, in a home of its own, with message boxes
// that only record what they would have said.

#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/listing/TListingController.h"
#include "app/listing/TShellTree.h"
#include "app/TForm1Controls.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/fs/HeldFolderReader.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QString>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace foliant::test {

class ListingWindowFixture : public ::testing::Test {
protected:
  void SetUp() override { useHomeBelow(m_env, m_temp.path()); }

  // A window with the listing (and installParts()) installed; show() shows it, and it lists
  // its first folder.
  std::unique_ptr<TForm1> makeForm(std::vector<std::string> arguments = {}, TFileSearch::Config config = {}) {
    TForm1::StartupOptions options;
    options.arguments = std::move(arguments);
    options.settingsFile = settingsFile();
    options.messages = m_messages;
    auto form = std::make_unique<TForm1>(std::move(options));
    m_listing = &TFormListing::install(*form, std::move(config));
    installParts(*form);
    return form;
  }
  // The window's further parts, installed after the listing as main() does.
  virtual void installParts(TForm1& form) { (void)form; }

  [[nodiscard]] std::filesystem::path settingsFile() const { return m_temp / "FoliantPro.xml"; }

  void show(TForm1& form) {
    form.show();
    ASSERT_TRUE(waitForIdle(form));
  }

  [[nodiscard]] bool waitForIdle(TForm1& form) const {
    return waitUntil([&] { return form.state().IsIdle && !m_listing->controller().searching(); });
  }

  // Chooses a folder in the tree as a click would, and waits for the end of its listing.
  void choose(TForm1& form, const std::string& folder) {
    ASSERT_TRUE(m_listing->tree()->selectFolder(folder));
    ASSERT_TRUE(waitForIdle(form));
  }

  // A shown window that has listed Folder, chosen in the tree.
  std::unique_ptr<TForm1> showListingOf(const std::string& folder, TFileSearch::Config config = {}) {
    auto form = makeForm({}, std::move(config));
    show(*form);
    choose(*form, folder);
    return form;
  }

  [[nodiscard]] TFileListModel& fileList() const { return m_listing->controller().fileList(); }

  // The tree of 300 files with odd names, made on first use.
  const std::string& oddTree() {
    if (m_oddTree.empty()) {
      m_oddTree = (m_temp / "tree").string();
      makeOddTree(m_oddTree, 300);
    }
    return m_oddTree;
  }

  // A window in the middle of a recursive listing of oddTree() (Subfolders ticked, Yes),
  // held at its folder "odd" until it is stopped, with the rows found before shown.
  std::unique_ptr<TForm1> startHeldRecursiveListing() {
    auto reader = std::make_shared<HeldFolderReader>("odd");
    auto form = showListingOf(oddTree(), heldSearchConfig(reader));
    form->controls().SearchSubfolders->click();
    EXPECT_TRUE(reader->waitUntilHeld());
    EXPECT_TRUE(waitUntil([&] { return fileList().rowCount() > 0; }));
    return form;
  }

  TempFolder m_temp;
  ScopedEnvironment m_env;
  std::shared_ptr<RecordingMessages> m_messages = std::make_shared<RecordingMessages>();
  TFormListing* m_listing = nullptr;

private:
  std::string m_oddTree;
};

} // namespace foliant::test
