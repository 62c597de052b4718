/*
 * Checks that SplitAboutCaption cuts a caption at its first hyphen, trims the blanks around both
 * parts, and gives no title but the whole caption as maker when there is no hyphen.
 */
#include "settings/AboutCaption.h"

#include "prefs/ProductInfo.h"

#include <gtest/gtest.h>

using namespace foliant;

TEST(AboutCaption, SplitsAtTheFirstHyphenWithoutBlanks) {
  struct Case {
    const char* caption;
    std::optional<std::string> title;
    std::string maker;
  };
  for (const Case& c : {Case {"FoliantPro V2.1  -  Northvale", "FoliantPro V2.1", "Northvale"},
                        Case {"A-B-C", "A", "B-C"},
                        Case {" - Maker", "", "Maker"},
                        Case {"Title -", "Title", ""},
                        Case {"No hyphen here", std::nullopt, "No hyphen here"}}) {
    const AboutCaption split = SplitAboutCaption(c.caption);
    EXPECT_EQ(split.title, c.title) << c.caption;
    EXPECT_EQ(split.maker, c.maker) << c.caption;
  }
  // The main window's real caption yields the title the About box shows.
  EXPECT_EQ(SplitAboutCaption(mainWindowCaption()).title, "FoliantPro V2.1");
}
