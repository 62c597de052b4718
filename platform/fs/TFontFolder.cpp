/*
 * Lists the installed fonts from fontconfig's full font list (an empty pattern matches every
 * font), one item per distinct font file, with family and style as the location and size and
 * modification time from stat, sorted by file name.
 */
#include "platform/fs/TFontFolder.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/base/TimeNs.h"

namespace foliant {
namespace {

// Empty when the pattern holds no string for the object, so callers treat empty as absent.
std::string stringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

} // namespace

std::vector<TShellItem> TFontFolder::currentItems() {
  std::vector<TShellItem> items;
  // Without fontconfig initialised the list is simply empty.
  if (FcInit() == FcFalse) return items;
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
      FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr), FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!fonts) return items;
  std::set<std::string> seen;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    const std::string file = stringOf(font, FC_FILE);
    // A file holding several faces appears once per face; the set keeps only its first, so the
    // location names that face's family and style.
    if (file.empty() || !seen.insert(file).second) continue;
    TShellItem item;
    item.path = file;
    // With no slash, npos + 1 wraps to 0 and the whole path is the name; "/usr/share/fonts/a.ttf"
    // gives "a.ttf".
    item.name = file.substr(file.find_last_of('/') + 1);
    item.location = stringOf(font, FC_FAMILY);
    if (const std::string style = stringOf(font, FC_STYLE); !style.empty()) item.location += " " + style;
    item.type = "Font file";
    struct stat st {};
    // A file that stat cannot reach keeps size and time at their defaults and is still listed.
    if (stat(file.c_str(), &st) == 0) {
      item.size = static_cast<std::int64_t>(st.st_size);
      item.modifiedNs = nsFromSecondsSaturated(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), [](const TShellItem& a, const TShellItem& b) { return a.name < b.name; });
  return items;
}

} // namespace foliant
