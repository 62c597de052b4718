// The favourites menu and its settings keys.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/columns/TFavourites.h"

namespace foliant {
namespace {

// The settings section as a map, standing in for the settings storage.
class MemoryStorage : public IFavouriteStorage {
public:
  // Stands in for the settings section; erased counts calls to eraseSection.
  std::map<QString, QString> keys;
  int erased = 0;
  std::optional<int> readInteger(const QString& key) const override {
    const auto found = keys.find(key);
    bool isNumber = false;
    // A missing key or text that toInt cannot parse leaves isNumber false, so "many" gives nullopt
    // rather than 0.
    const int value = found != keys.end() ? found->second.toInt(&isNumber) : 0;
    return isNumber ? std::optional<int>(value) : std::nullopt;
  }
  std::optional<QString> readString(const QString& key) const override {
    const auto found = keys.find(key);
    return found != keys.end() ? std::optional<QString>(found->second) : std::nullopt;
  }
  // Integers are kept as decimal text, which is why FavCount is compared with "2".
  void writeInteger(const QString& key, int value) override { keys[key] = QString::number(value); }
  void writeString(const QString& key, const QString& value) override { keys[key] = value; }
  void eraseSection() override {
    keys.clear();
    ++erased;
  }
};

// An empty path makes the caption the stored entry, as with "[Recycle Bin]"; keys are numbered
// from Fav1 with FavCount holding the total.
TEST(Favourites, AddTwiceThenClear) {
  MemoryStorage storage;
  TFavourites favs(storage);
  EXPECT_FALSE(favs.clearListEnabled());
  EXPECT_EQ(favs.btnFavClick("/home/ann/Music", "[Music]"), "/home/ann/Music Added");
  EXPECT_EQ(favs.btnFavClick("/home/ann/Music", "[Music]"), "Item already Exists in Favourites");
  EXPECT_EQ(favs.items().size(), 1u);
  EXPECT_EQ(favs.btnFavClick("", "[Recycle Bin]"), "[Recycle Bin] Added");
  EXPECT_EQ(storage.keys["FavCount"], "2");
  EXPECT_EQ(storage.keys["Fav1"], "/home/ann/Music");
  EXPECT_EQ(storage.keys["Fav2"], "[Recycle Bin]");
  EXPECT_TRUE(favs.clearListEnabled());

  favs.ClearList1Click();
  // After clearing, only the two fixed leading entries remain, and the whole section is erased
  // once.
  EXPECT_EQ(favs.menuTexts(), (std::vector<QString>{"Clear List", ""}));
  EXPECT_FALSE(favs.clearListEnabled());
  EXPECT_EQ(storage.erased, 1);
}

// They were written and never read back: every run started with an empty menu.
TEST(Favourites, ANewRunReadsBackWhatTheLastOneAdded) {
  // Both instances share one storage, and the first goes out of scope before the second reads.
  MemoryStorage storage;
  {
    TFavourites favs(storage);
    (void)favs.btnFavClick("/home/ann/Music", "");
    (void)favs.btnFavClick("", "[Recycle Bin]");
  }
  TFavourites next(storage);
  // Reading back happens in loadStored, after which duplicates are still detected against the
  // loaded entries.
  next.loadStored();
  EXPECT_EQ(next.menuTexts(), (std::vector<QString>{"Clear List", "", "/home/ann/Music", "[Recycle Bin]"}));
  EXPECT_EQ(next.btnFavClick("/home/ann/Music", ""), "Item already Exists in Favourites");
  EXPECT_EQ(next.btnFavClick("/srv", ""), "/srv Added");
  EXPECT_EQ(storage.keys["FavCount"], "3");
  EXPECT_EQ(storage.keys["Fav3"], "/srv");
}

TEST(Favourites, GapsAndRepeatsInTheKeysAreSkippedAndNumberedAfresh) {
  MemoryStorage storage;
  // Fav2 repeats Fav1 and Fav3 is missing, so only /a and /b are kept.
  storage.keys = {{"FavCount", "4"}, {"Fav1", "/a"}, {"Fav2", "/a"}, {"Fav4", "/b"}};
  TFavourites favs(storage);
  favs.loadStored();
  EXPECT_EQ(favs.menuTexts(), (std::vector<QString>{"Clear List", "", "/a", "/b"}));
  // The next favourite takes number 3 and overwrites none of the kept ones.
  EXPECT_EQ(favs.btnFavClick("/c", ""), "/c Added");
  TFavourites next(storage);
  next.loadStored();
  EXPECT_EQ(next.menuTexts(), (std::vector<QString>{"Clear List", "", "/a", "/b", "/c"}));

  // A count that is not a number yields no entries at all, and the /a loaded earlier is dropped.
  storage.keys = {{"FavCount", "many"}, {"Fav1", "/a"}};
  next.loadStored();
  EXPECT_EQ(next.items().size(), 0u);
}

TEST(Favourites, ClicksSelectFoldersOrSpecialFolders) {
  MemoryStorage storage;
  TFavourites favs(storage);
  (void)favs.btnFavClick("/srv/R&D", "");
  (void)favs.btnFavClick("", "[Recycle Bin]");
  QString folder, special;
  // The first callback receives folder paths, the second special-folder captions.
  const TFavourites::Navigator nav{[&](const QString& p) { folder = p; }, [&](const QString& c) { special = c; }};
  favs.FavsItemClick(0, nav);
  favs.FavsItemClick(1, nav);
  // Index 5 lies beyond the two entries, so neither callback runs.
  favs.FavsItemClick(5, nav);  // out of range: nothing
  EXPECT_EQ(folder, "/srv/R&D");
  // In menuTexts the favourites start at index 2, after the two fixed entries.
  EXPECT_EQ(special, "[Recycle Bin]");
  // Menu texts keep "&" as written (no access key).
  EXPECT_EQ(favs.menuTexts()[2], "/srv/R&&D");
}

} // namespace
} // namespace foliant
