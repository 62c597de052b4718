// Sheet names: valid, unique ignoring case, never empty, never over 31 characters.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/globals/SheetNameList.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(XlsSheetNames, MadeValid) {
  EXPECT_EQ(TSheetNameList::MakeValidSheetName(u"Q1/Q2:2024"), u"Q1_Q2.2024");
  EXPECT_EQ(TSheetNameList::MakeValidSheetName(u"a\\b?c[d]e*"), u"a_b_c_d_e_");
  EXPECT_EQ(TSheetNameList::MakeValidSheetName(std::u16string(40, u'x')).size(), 31u);
  std::u16string pair(30, u'y');
  pair += u"\U0001F600";
  EXPECT_EQ(TSheetNameList::MakeValidSheetName(pair), std::u16string(30, u'y'));
  try {
    (void)TSheetNameList::MakeValidSheetName(u"");
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid sheet: ");
  }
}

TEST(XlsSheetNames, UniqueIgnoringCaseOverTheWholeName) {
  TSheetNameList names;
  names.Add(u"Data");
  EXPECT_EQ(names.MakeUniqueName(u"Data"), u"Data1");
  EXPECT_EQ(names.MakeUniqueName(u"DATA"), u"DATA2");
  EXPECT_EQ(names.MakeUniqueName(u"data"), u"data3");
  EXPECT_THROW(names.Add(u"dAtA1"), EExcelException);

  // A name already taken in full is never handed out again, whatever its base.
  names.Add(u"Report1");
  EXPECT_EQ(names.MakeUniqueName(u"report1"), u"report11");
  names.Delete(u"Data");
  EXPECT_EQ(names.MakeUniqueName(u"Data"), u"Data");

  // At 31 characters the number replaces the end of the name.
  const std::u16string longName(31, u'L');
  EXPECT_EQ(names.MakeUniqueName(longName), longName);
  const std::u16string second = names.MakeUniqueName(longName);
  EXPECT_EQ(second, std::u16string(30, u'L') + u"1");
  EXPECT_EQ(second.size(), 31u);
}

TEST(XlsSheetNames, Renames) {
  TSheetNameList names;
  names.Add(u"One");
  names.Add(u"Two");
  names.Rename(u"One", u"one");  // a change of case is no clash
  EXPECT_TRUE(names.Contains(u"ONE"));
  try {
    names.Rename(u"one", u"TWO");
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Sheet name already exists: TWO");
  }
  EXPECT_THROW(names.Rename(u"Three", u"Four"), EExcelException);
  EXPECT_THROW(names.Rename(u"one", u""), EExcelException);
  EXPECT_THROW(names.Delete(u"Nope"), EExcelException);
  names.Rename(u"one", u"Uno");
  EXPECT_FALSE(names.Contains(u"One"));
  EXPECT_EQ(names.Count(), 2u);
}

} // namespace
} // namespace foliant
