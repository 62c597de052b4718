// The suggested file name from a report's caption, and the paper size in points from a
// page's pixels.
#include "report/pdfexport/ReportPdfExportError.h"
#include "report/pdfexport/ReportPdfWriter.h"
#include "report/pdfexport/SafeFileNameFromCaption.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Each case pairs a caption with the name expected from it: colons, slashes, backslashes and dots
// are dropped, outer spaces trimmed, and a trailing " - " removed while an inner "--" stays. A
// caption with nothing left, such as "..." or " - ", gives an empty name.
TEST(SafeFileNameFromCaption, DropsPathCharactersAndTrailingDashes) {
  const struct {
    const char* caption;
    const char* name;
  } cases[] = {
      {"Listing: 12/05/2024", "Listing 12052024"},
      {"Folder list - ", "Folder list"},
      {"Folder list -- 2", "Folder list -- 2"},
      {"  C:\\Data Directory  ", "CData Directory"},
      {"report.v2", "reportv2"},
      {"\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB: \xE2\x82\xAC", "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB \xE2\x82\xAC"},
      {" - ", ""},
      {"...", ""},
      {"", ""},
  };
  // The caption is printed in quotes on failure, so that its leading and trailing spaces can be
  // seen.
  for (const auto& c : cases)
    EXPECT_EQ(SafeFileNameFromCaption(c.caption), c.name) << '"' << c.caption << '"';
}

// Points are 1/72 inch, so 4961 px at 600 dpi is about 595.3 points and 7016 px about 841.9. The
// cases expect the whole sizes 595 and 842, and 794 px at 96 dpi (595.5) also gives 595.
TEST(ReportPagePoints, GivesThePapersSizeAtEveryResolution) {
  const struct {
    int pixels;
    int dpi;
    int points;
  } cases[] = {
      {4961, 600, 595}, {7016, 600, 842}, // A4 at 600 dpi
      {794, 96, 595},   {1123, 96, 842},  // A4 on the screen
      {5100, 600, 612}, {6600, 600, 792}, // Letter
      {2480, 300, 595}, {1, 72, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportPagePoints(c.pixels, c.dpi), c.points) << c.pixels << " px at " << c.dpi << " dpi";
  // A zero resolution or a zero pixel count throws instead of giving a size.
  EXPECT_THROW((void)ReportPagePoints(4961, 0), ReportPdfExportError);
  EXPECT_THROW((void)ReportPagePoints(0, 600), ReportPdfExportError);
}

} // namespace
} // namespace foliant
