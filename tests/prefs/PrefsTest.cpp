/*
 * Checks the preference record and its trip through storage. The first test pins the defaults of a
 * fresh TCustomPrefs and checks that Assign makes a copy that compares equal. The fixture puts a
 * TFormStorage over a TAppXMLFileStorage whose file lies in a fresh temporary folder, so each test
 * starts with no saved keys. LoadPrefs and SavePrefs go through the form storage, while save,
 * serialize and keyExists are asked of the file storage beneath it. The storage tests pin the
 * defaults used for absent keys, the one key that is never written, and the order of kPrefsKeys in
 * the XML.
 */
#include "prefs/CustomPrefsStorage.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

using namespace foliant;

TEST(TCustomPrefs, StartsWithTheDefaultsAndAssignCopiesEveryField) {
  const TCustomPrefs prefs;
  EXPECT_EQ(prefs.GridBackgroundColor, 0xFFFFFF);
  EXPECT_EQ(prefs.GridBackgroundColor2, 0xFFFFFF);
  EXPECT_EQ(prefs.HeaderFontColor, 0);
  EXPECT_EQ(prefs.HeaderBackColor, 0xFFFFFF);
  EXPECT_EQ(prefs.FontName, "Arial");
  EXPECT_EQ(prefs.FontColor, 0);
  EXPECT_EQ(prefs.FontSize, 12);
  EXPECT_EQ(prefs.HeaderStr, "FoliantPro");
  EXPECT_TRUE(prefs.HeaderDN);
  EXPECT_FALSE(prefs.HeaderDP);
  EXPECT_FALSE(prefs.FooterStr.empty());
  EXPECT_TRUE(prefs.FooterDT);
  EXPECT_TRUE(prefs.FooterPN);
  EXPECT_TRUE(prefs.ExcelFit1);
  EXPECT_FALSE(prefs.Bands);
  EXPECT_TRUE(prefs.ShowGrid);
  EXPECT_EQ(prefs.Delimiter, ",");
  EXPECT_EQ(prefs.ContextSaveType, "Delimiter-Separated (CSV, TXT)");

  TCustomPrefs changed;
  changed.GridBackgroundColor2 = 0x123456;
  changed.FontName = "DejaVu Sans";
  changed.FontSize = 20;
  changed.HeaderDP = true;
  changed.Delimiter = "<TAB>";
  changed.ContextSaveType = "PDF Report";
  TCustomPrefs copy;
  copy.Assign(changed);
  // Each changed field differs from its default, so equality shows that Assign carried these
  // across as well as the untouched ones.
  EXPECT_EQ(copy, changed);
}

class PrefsStorageTest : public ::testing::Test {
protected:
  test::TempFolder m_temp;
  TAppXMLFileStorage m_file {m_temp / "FoliantPro.xml"};
  TFormStorage m_form {m_file};
};

TEST_F(PrefsStorageTest, AbsentKeysGiveTheDefaultsOfTheReadTable) {
  TCustomPrefs prefs;
  prefs.FontName = "changed";
  // The storage is empty, so every field takes the read default, and the changed FontName goes
  // back to the default "Arial".
  LoadPrefs(m_form, prefs);
  TCustomPrefs expected;
  // Only the delimiter's read default differs from the struct's ","; every other field matches a
  // fresh TCustomPrefs.
  expected.Delimiter = ", Comma";
  EXPECT_EQ(prefs, expected);
}

TEST_F(PrefsStorageTest, EveryKeyButTheFontSizeSurvivesARestart) {
  TCustomPrefs prefs;
  prefs.GridBackgroundColor = 0x00FF00;
  prefs.GridBackgroundColor2 = clWindow;
  prefs.HeaderFontColor = 0x0000FF;
  prefs.HeaderBackColor = 0x808080;
  prefs.FontName = "Liberation Serif";
  prefs.FontColor = 0x800000;
  prefs.FontSize = 28;
  prefs.HeaderStr = "Header \xc3\xa9";
  prefs.HeaderDN = false;
  prefs.HeaderDP = true;
  prefs.FooterStr = "";
  prefs.FooterDT = false;
  prefs.FooterPN = false;
  prefs.ExcelFit1 = false;
  prefs.Bands = true;
  prefs.ShowGrid = false;
  prefs.Delimiter = "<TAB>";
  prefs.ContextSaveType = "Text Report";
  SavePrefs(m_form, prefs);
  m_file.save();

  // A second storage over the same file stands for the next start of the program, so it sees only
  // what m_file.save() wrote.
  TAppXMLFileStorage reopened(m_temp / "FoliantPro.xml");
  TCustomPrefs loaded;
  LoadPrefs(TFormStorage(reopened), loaded);
  // FontSize is never written, so the reload gives the read default 12 instead of the 28 saved; it
  // is copied over before the rest is compared.
  EXPECT_EQ(loaded.FontSize, 12);
  loaded.FontSize = prefs.FontSize;
  EXPECT_EQ(loaded, prefs);
  for (const std::string_view key : kPrefsKeys)
    EXPECT_TRUE(reopened.keyExists("Form1", key)) << key;
  EXPECT_FALSE(reopened.keyExists("Form1", "FontSize"));
}

TEST_F(PrefsStorageTest, KeysAreWrittenInTableOrder) {
  SavePrefs(m_form, TCustomPrefs());
  const std::string xml = m_file.serialize();
  std::size_t last = 0;
  for (const std::string_view key : kPrefsKeys) {
    const std::size_t at = xml.find("<" + std::string(key) + ">");
    ASSERT_NE(at, std::string::npos) << key;
    // Strictly greater: each opening tag must come after the previous key's, and the first must
    // come after position 0, where the document starts.
    EXPECT_GT(at, last) << key;
    last = at;
  }
}
