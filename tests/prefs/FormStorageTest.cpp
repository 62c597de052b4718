/*
 * Tests that TFormStorage saves a form's properties and check lists into an XML file under section
 * "Form1" and restores them, reading the file directly to check the stored layout. Favourites and
 * erasing the section are covered too. Each test gets a fresh temporary folder, so nothing carries
 * over between tests.
 */
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TFormStorage.h"

#include "tests/prefs/FakeForm.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

using namespace foliant;

namespace {

using test::FakeForm;

class FormStorageTest : public ::testing::Test {
protected:
  test::TempFolder m_temp;
  // Members build in declaration order, so the folder exists before the file inside it, and the
  // file exists before the storage that writes through it.
  TAppXMLFileStorage m_file {m_temp / "FoliantPro.xml"};
  TFormStorage m_storage {m_file};
};

TEST_F(FormStorageTest, PropertiesAndCheckListsComeBack) {
  FakeForm form;
  form.m_values = {{"edMask.Text", std::string("*.txt;*.doc")},
                   {"cbExportType.ItemIndex", std::int64_t {4}},
                   {"cpAudio.Collapsed", true},
                   {"cbDbl.Checked", false},
                   {"SearchMaxDate.Date", std::string("2024-02-29T00:00:00")}};
  form.m_lists["clbItems"]->setItemState(0, CheckState::Grayed);
  form.m_lists["clbItems"]->setItemState(2, CheckState::Checked);
  form.m_lists["clb83"]->setItemState(1, CheckState::Checked);
  m_storage.saveControls(form);
  // Count matches the three items in "clbItems", and Item0 holds 2 because item 0 was set to
  // Grayed.
  EXPECT_EQ(m_file.readInteger("Form1\\clbItems", "Count", -1), 3);
  EXPECT_EQ(m_file.readInteger("Form1\\clbItems", "Item0", -1), 2);

  FakeForm restored;
  m_storage.restoreControls(restored);
  // Strings, integers and booleans must all come back with their original types, not only as equal
  // text.
  EXPECT_EQ(restored.m_values, form.m_values);
  for (const char* list : {"clbItems", "clb83"})
    for (int i = 0; i < form.m_lists[list]->itemCount(); ++i)
      EXPECT_EQ(restored.m_lists[list]->itemState(i), form.m_lists[list]->itemState(i)) << list << i;
}

TEST_F(FormStorageTest, RestoreStopsAtTheSmallerCountAndSkipsBadValues) {
  // The stored Count of 5 is larger than the three items in "clbItems", so restoring stops after
  // item 2.
  m_file.writeInteger("Form1\\clbItems", "Count", 5);
  for (int i = 0; i < 5; ++i)
    m_file.writeInteger("Form1\\clbItems", "Item" + std::to_string(i), 1);
  // Count 1 limits "clb83" to Item0, so the stored Item1 is ignored and item 1 keeps its default
  // state.
  m_file.writeInteger("Form1\\clb83", "Count", 1);
  m_file.writeInteger("Form1\\clb83", "Item0", 1);
  m_file.writeInteger("Form1\\clb83", "Item1", 1);
  // Values that cannot be parsed ("two", "perhaps") are skipped, while "N" is still read as false.
  m_file.writeString("Form1", "cbExportType.ItemIndex", "two");
  m_file.writeString("Form1", "cbHidden.Checked", "perhaps");
  m_file.writeString("Form1", "cbExt.Checked", "N");
  FakeForm form;
  m_storage.restoreControls(form);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(form.m_lists["clbItems"]->itemState(i), CheckState::Checked);
  EXPECT_EQ(form.m_lists["clb83"]->itemState(0), CheckState::Checked);
  EXPECT_EQ(form.m_lists["clb83"]->itemState(1), CheckState::Unchecked);
  EXPECT_EQ(form.m_values.count("cbExportType.ItemIndex"), 0u);
  EXPECT_EQ(form.m_values.count("cbHidden.Checked"), 0u);
  EXPECT_EQ(form.m_values.at("cbExt.Checked"), StoredValue(false));
}

TEST_F(FormStorageTest, FavouritesAreWrittenAndErasedWithTheSection) {
  m_storage.writeFavourite(1, "/home/user/Music");
  m_storage.writeFavourite(2, "[Recycle Bin]");
  EXPECT_EQ(m_file.readInteger("Form1", "FavCount", 0), 2);
  EXPECT_EQ(m_file.readString("Form1", "Fav1"), "/home/user/Music");
  EXPECT_EQ(m_file.readString("Form1", "Fav2"), "[Recycle Bin]");
  // Erasing the section removes the favourite count along with the favourite entries.
  m_storage.eraseSection();
  EXPECT_FALSE(m_file.keyExists("Form1", "FavCount"));
}

} // namespace
