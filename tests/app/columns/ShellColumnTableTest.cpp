// The table of column names and keys.
#include <gtest/gtest.h>

#include "app/columns/ShellColumnTable.h"
#include "app/columns/TColumnChoice.h"
#include "app/columns/TFileListColumnSet.h"
#include "tests/app/columns/ColumnsTestSupport.h"

namespace foliant {
namespace {

// Checks chosen table entries by index against their expected name, GUID text and pid; entry 0
// stays blank, with no name and an empty column key.
TEST(ShellColumnTable, EntriesAndKeys) {
  const auto& table = ShellColumnTable();
  EXPECT_TRUE(table[0].Name.isEmpty());
  EXPECT_TRUE(table[0].ColumnId.empty());
  // Entries 52 and 65 share one GUID and differ only by pid, as do 50 and 71, so the pid check is
  // what tells those entries apart.
  const struct {
    int entry;
    const char* name;
    const char* guid;
    std::uint32_t pid;
  } cases[] = {
      {1, "Size", "{B725F130-47EF-101A-A5F1-02608C9EEBAC}", 12},
      {2, "Item Type", "{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 11},
      {8, "Comment", "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}", 6},
      {14, "Full Path", "{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 7},
      {26, "Date Taken", "{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 36867},
      {43, "35mm Focal Length", "{A0E74609-B84D-4F49-B860-462BD9971F98}", 100},
      {50, "Year", "{56A3372E-CE9C-11D2-9F0E-006097C686F6}", 5},
      {52, "Length", "{64440490-4C8B-11D1-8B70-080036B11A03}", 3},
      {53, "Date Encoded", "{2E4B640D-5019-46D8-8881-55414CC5CAA0}", 100},
      {65, "Bit Rate", "{64440490-4C8B-11D1-8B70-080036B11A03}", 4},
      {71, "Part of Set (Disc number)", "{56A3372E-CE9C-11D2-9F0E-006097C686F6}", 37},
  };
  for (const auto& c : cases) {
    // The cast turns the int index into the table's size_t subscript; streaming c.entry names the
    // failing entry.
    const AShellCol& e = table[static_cast<std::size_t>(c.entry)];
    EXPECT_EQ(e.Name, QString::fromUtf8(c.name)) << c.entry;
    EXPECT_EQ(e.ColumnId.guidText(), c.guid) << c.entry;
    EXPECT_EQ(e.ColumnId.pid, c.pid) << c.entry;
  }
}

// Builds the real column choice over an empty model and, for each row of the lists tagged 2,
// counts how many table entries carry the row's text.
TEST(ShellColumnTable, EveryTableListItemNamesOneEntry) {
  test::FakeColumnHost host;
  TFileListModel list;
  TFileListColumnSet columns(list);
  TColumnChoice choice(host, columns);
  for (IColumnCheckList* l : choice.lists()) {
    if (l->tag() != 2) continue;
    for (int row = 0; row < l->count(); ++row) {
      int matches = 0;
      // Each listed text must match exactly one entry, so a duplicated table name fails as surely
      // as a missing one.
      for (const AShellCol& e : ShellColumnTable()) matches += e.Name == l->text(row) ? 1 : 0;
      // "Name" is the list's own first column, not a table entry.
      EXPECT_EQ(matches, l->text(row) == "Name" ? 0 : 1) << l->listName().toStdString() << " " << l->text(row).toStdString();
    }
  }
}

} // namespace
} // namespace foliant
