/*
 * Checks a settings file against what a first run with default settings writes. The file must
 * parse as XML with a Configuration root and a Form1 section, and each preference key, control
 * state and check-list item in it must match a fixed value. Times depend on when the run happened,
 * so expectTimeSince checks them by range rather than by value. The map sizes are compared with
 * kPrefsKeys and kStoredProperties, so a key added to either list without an expected value here
 * makes the check fail.
 */
#pragma once
// What a settings file written by a first run with default settings holds, key by key.

#include "prefs/CustomPrefsStorage.h"
#include "prefs/StoredFormState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QDateTime>

#include <filesystem>
#include <map>
#include <string>

namespace foliant::test {

// `time` lies between `from` (the start of the run, to the second the files keep) and now.
inline void expectTimeSince(const QDateTime& time, const QDateTime& from) {
  EXPECT_TRUE(time.isValid());
  // One second of slack is allowed because the files keep times only to the second. A run that
  // started at 12:00:00.700 may store 12:00:00, which is before `from` but not before `from` minus
  // one second.
  EXPECT_GE(time, from.addSecs(-1)) << time.toString(Qt::ISODate).toStdString();
  EXPECT_LE(time, QDateTime::currentDateTime()) << time.toString(Qt::ISODate).toStdString();
}

// `runStarted`: a time before the run that wrote the file started.
inline void expectDefaultSettingsFile(const std::filesystem::path& file, const QDateTime& runStarted) {
  pugi::xml_document doc;
  // A file that does not parse stops the whole check at once, and the message carries pugixml's
  // description of the error.
  const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
  ASSERT_TRUE(parsed) << file << ": " << parsed.description();
  ASSERT_STREQ(doc.document_element().name(), "Configuration");
  const pugi::xml_node form = doc.document_element().child("Form1");
  ASSERT_TRUE(form) << "no section Form1";
  // A missing key fails through EXPECT_TRUE but still yields a string, since the text of a null
  // pugixml node reads as empty. The comparison that follows then fails as well and names the key.
  const auto value = [&](pugi::xml_node section, const std::string& key) -> std::string {
    const pugi::xml_node element = section.child(key.c_str());
    EXPECT_TRUE(element) << "missing key " << key;
    return element.text().get();
  };

  const std::map<std::string, std::string> prefs {
      {"GridBackgroundColor", "16777215"},
      {"GridBackgroundColor2", "16777215"},
      {"HeaderFontColor", "0"},
      {"HeaderBackColor", "16777215"},
      {"FontName", "Arial"},
      {"FontColor", "0"},
      {"HeaderStr", "FoliantPro"},
      {"HeaderDN", "TRUE"},
      {"HeaderDP", "FALSE"},
      {"FooterStr", "https://www.northvale.example/foliantpro"},
      {"FooterDT", "TRUE"},
      {"FooterPN", "TRUE"},
      {"ExcelFit1", "TRUE"},
      {"Bands", "FALSE"},
      {"ShowGrid", "TRUE"},
      {"Delimiter", ", Comma"},
      {"ContextSaveType", "Delimiter-Separated (CSV, TXT)"},
  };
  // Every preference key needs an entry in the map; a key added to kPrefsKeys without an expected
  // value here fails this count.
  ASSERT_EQ(prefs.size(), kPrefsKeys.size());
  for (const auto& [key, expected] : prefs)
    EXPECT_EQ(value(form, key), expected) << key;
  // The first run must write no FontSize element at all, so its presence fails the check.
  EXPECT_FALSE(form.child("FontSize"));

  const std::map<std::string, std::string> controls {
      {"edMask.Text", "*"},
      {"cbExportType.ItemIndex", "0"},
      {"roThumbnail.Collapsed", "FALSE"},
      {"AdColOptCollapsed.Collapsed", "FALSE"},
      {"DateSizeOptCollapsed.Collapsed", "FALSE"},
      {"cpAudio.Collapsed", "FALSE"},
      {"cpDocuments.Collapsed", "FALSE"},
      {"cpGeneral.Collapsed", "FALSE"},
      {"cpImages.Collapsed", "FALSE"},
      {"cpVideo.Collapsed", "FALSE"},
      {"cbSizeinbytes.Checked", "FALSE"},
      {"cbHyperlink.Checked", "FALSE"},
      {"cbHidden.Checked", "FALSE"},
      {"cbSearchFilesFolders.ItemIndex", "2"},
      {"cbExt.Checked", "TRUE"},
      {"cbDbl.Checked", "TRUE"},
      {"cbSearchDate.Checked", "FALSE"},
      {"cbSearchSize.Checked", "FALSE"},
      {"UpDown1.Position", "0"},
      {"FileSizeCombo.ItemIndex", "0"},
      {"SearchOptionsCombo.ItemIndex", "2"},
  };
  for (const auto& [key, expected] : controls)
    EXPECT_EQ(value(form, key), expected) << key;
  // The pickers show the 30 days up to the start of the run.
  const QDateTime maxDate = QDateTime::fromString(QString::fromStdString(value(form, "SearchMaxDate.Date")), Qt::ISODate);
  const QDateTime minDate = QDateTime::fromString(QString::fromStdString(value(form, "SearchMinDate.Date")), Qt::ISODate);
  expectTimeSince(maxDate, runStarted);
  // The minimum date lies exactly 30 days before the maximum, as daysTo counts them.
  EXPECT_EQ(minDate.daysTo(maxDate), 30);
  // The two pickers' dates are checked apart from the controls map, hence the two stored
  // properties beyond its entries.
  ASSERT_EQ(kStoredProperties.size(), controls.size() + 2);

  const std::map<std::string, int> listSizes {{"clbItems", 9},  {"clb83", 2},    {"clbGeneral", 10}, {"clbDocuments", 7},
                                              {"clbImages", 24}, {"clbVideo", 11}, {"clbAudio", 14}};
  for (const auto& [list, size] : listSizes) {
    const pugi::xml_node section = form.child(list.c_str());
    ASSERT_TRUE(section) << "missing check list " << list;
    EXPECT_EQ(value(section, "Count"), std::to_string(size)) << list;
    // In clbItems, item 0 holds "2", items 1 to 3 hold "1" and the rest "0"; in every other list
    // each item holds "0". For example, clbItems Item2 expects "1", clbItems Item4 expects "0" and
    // clbAudio Item0 expects "0".
    for (int i = 0; i < size; ++i)
      EXPECT_EQ(value(section, "Item" + std::to_string(i)), list != "clbItems" ? "0" : i == 0 ? "2" : i <= 3 ? "1" : "0")
          << list << i;
  }
}

} // namespace foliant::test
