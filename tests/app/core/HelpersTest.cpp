/*
 * Checks the special-folder table and its two lookups, then three prefs helpers
 * (printable-character filter, delimited-field reader, checked-item counter), each by comparing
 * fixed inputs with literal expected results.
 */
#include "app/core/SpecialFolders.h"
#include "prefs/Common.h"

#include "tests/prefs/FakeCheckList.h"

#include <gtest/gtest.h>

using namespace foliant;

// Rows 0 to 50 carry the id equal to their index, and row 51 carries id 53 with the "[InValid]"
// name, so no row has id 51 or 52.
TEST(SpecialFolders, TableRowsCarryTheirIdsInOrder) {
  for (int row = 0; row <= 50; ++row)
    EXPECT_EQ(SpecialFolderTable[row].Id, row);
  EXPECT_EQ(SpecialFolderTable[51].Id, 53);
  EXPECT_EQ(SpecialFolderTable[51].Name, "[InValid]");
}

// Lookups match exactly: the trailing blank in id 24's name and the letter case both count. An
// unknown name gives 53, while an unknown id gives "InValid" without brackets.
TEST(SpecialFolders, NamesAndIdsLookEachOtherUp) {
  EXPECT_EQ(SpecialFolderName(1), "[Recycle Bin]");
  EXPECT_EQ(SpecialFolderName(24), "[Temporary Internet Files] ");
  EXPECT_EQ(SpecialFolderName(53), "[InValid]");
  EXPECT_EQ(SpecialFolderName(51), "InValid");
  EXPECT_EQ(SpecialFolderName(-1), "InValid");
  EXPECT_EQ(SpecialFolderId("[Recycle Bin]"), 1);
  EXPECT_EQ(SpecialFolderId("[Temporary Internet Files] "), 24);
  EXPECT_EQ(SpecialFolderId("[Temporary Internet Files]"), 53);
  EXPECT_EQ(SpecialFolderId("[recycle bin]"), 53);
  for (const R_SF& row : SpecialFolderTable)
    EXPECT_EQ(SpecialFolderId(row.Name), row.Id);
}

TEST(Common, KeepPrintableCharsDropsTabsControlsAndNonAscii) {
  EXPECT_EQ(KeepPrintableChars("a\tb\tc"), "abc");
  // Control characters below the blank go except CR and LF, so "\x01" is dropped while "\x7f" is
  // kept.
  EXPECT_EQ(KeepPrintableChars("line\r\nnext\x01\x7f"), "line\r\nnext\x7f");
  EXPECT_EQ(KeepPrintableChars("caf\xc3\xa9"), "caf");
}

// Fields are counted from 1, and two delimiters in a row make an empty field. Index 0, or one past
// the last field, gives "". A tab inside a field is dropped ("t\tab" gives "tab").
TEST(Common, GetDelimitedFieldCountsEmptyFields) {
  struct Case {
    const char* text;
    int index;
    const char* field;
  };
  for (const Case& c : {Case {"a;;c", 1, "a"}, Case {"a;;c", 2, ""}, Case {"a;;c", 3, "c"}, Case {"a;;c", 4, ""},
                        Case {"", 1, ""}, Case {"x", 0, ""}, Case {";x", 2, "x"}, Case {"t\tab;b", 1, "tab"}})
    EXPECT_EQ(GetDelimitedField(c.text, ';', c.index), c.field) << c.text << " #" << c.index;
}

TEST(Common, CountCheckedItemsCountsTicksOnly) {
  // Grayed is a third state and is not counted: two Checked items out of four give 2.
  test::FakeCheckList list({"a", "b", "c", "d"});
  EXPECT_EQ(CountCheckedItems(list), 0);
  list.setItemState(0, CheckState::Checked);
  list.setItemState(1, CheckState::Grayed);
  list.setItemState(3, CheckState::Checked);
  EXPECT_EQ(CountCheckedItems(list), 2);
}
