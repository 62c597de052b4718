// make_program_icon OUTDIR: writes the program's icon as an icon-theme tree,
// OUTDIR/scalable/apps/foliantpro.svg and OUTDIR/NxN/apps/foliantpro.png for the usual sizes.
#include "prefs/ProductInfo.h"
#include "resources/icon/ProgramIcon.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// Writes the SVG first, then one PNG per size; exits with 2 on a wrong argument count and with 1
// at the first write that fails, leaving the files already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path root(argv[1]);
  const std::string file = std::string(foliant::kProgramIconName);
  // The folders must exist before the stream opens, since ofstream creates no directories.
  fs::create_directories(root / "scalable/apps");
  std::ofstream svg(root / "scalable/apps" / (file + ".svg"), std::ios::binary | std::ios::trunc);
  svg << foliant::ProgramIconSvg();
  // A stream that failed to open also fails the flush, so this one test covers both.
  if (!svg.flush()) {
    std::fprintf(stderr, "cannot write the SVG icon below %s\n", argv[1]);
    return 1;
  }
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Each size gets its own folder, for example 48 gives OUTDIR/48x48/apps.
    const fs::path folder = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(folder);
    const fs::path png = folder / (file + ".png");
    if (!foliant::ProgramIconImage(size).save(QString::fromStdString(png.string()), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", png.c_str());
      return 1;
    }
  }
  return 0;
}
