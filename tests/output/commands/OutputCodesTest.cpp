// The small tables of the output commands: export types, command-line save types, file
// names and save dialogs, delimiters and date patterns.
#include "output/commands/DateTimePattern.h"
#include "output/commands/GridStyle.h"
#include "output/commands/OutputCodes.h"
#include "output/commands/OutputFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace foliant;

// Index 0 through 5 map to the formats in the order given, and any index outside that range,
// negative or too large, falls back to fmtDelimited.
TEST(OutputCodes, ExportTypeIndexesSelectTheirFormats) {
  const TOutputFormat expected[] = {fmtDelimited, fmtXLS, fmtHTML, fmtFormattedText, fmtRTF, fmtPDF};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(FormatOfExportType(i), expected[i]) << i;
  EXPECT_EQ(FormatOfExportType(-1), fmtDelimited);
  EXPECT_EQ(FormatOfExportType(6), fmtDelimited);
}

TEST(OutputCodes, CommandLineSaveTypes) {
  struct Case {
    const char* stored;
    TOutputFormat format;
    std::optional<TReportAction> report;
  };
  // Stored names must match exactly: the empty name and a name that differs only in case both fall
  // back to fmtDelimited with no report action, while the two report names also carry a report
  // action.
  const Case cases[] = {
      {"Delimiter-Separated (CSV, TXT)", fmtDelimited, std::nullopt},
      {"Excel Spreadsheet (XLS)", fmtXLS, std::nullopt},
      {"WebPage (HTML)", fmtHTML, std::nullopt},
      {"Formatted Text (TXT)", fmtFormattedText, std::nullopt},
      {"Document (RTF)", fmtRTF, std::nullopt},
      {"Portable Doc Format (PDF)", fmtPDF, std::nullopt},
      {"PDF Report", fmtPDF, raPDFSave},
      {"Text Report", fmtFormattedText, raTextSave},
      {"", fmtDelimited, std::nullopt},
      {"webpage (html)", fmtDelimited, std::nullopt},
  };
  for (const Case& c : cases) {
    const TContextSave save = ContextSaveOf(c.stored);
    EXPECT_EQ(save.Format, c.format) << c.stored;
    EXPECT_EQ(save.Report, c.report) << c.stored;
  }
}

TEST(OutputFiles, SaveDialogsAndPreviewNamesByFormat) {
  struct Case {
    TOutputFormat format;
    char32_t delimiter;
    TSaveDialogRequest dialog;
    const char* preview;
  };
  // A comma delimiter gives the csv extension and filter; a tab or pipe gives txt. Each format's
  // preview file name is FoliantTemp plus the same extension that its dialog uses.
  const Case cases[] = {
      {fmtDelimited, U',', {"File List", "csv", "Comma-Seperated Text File|*.csv|All Files|*", 0}, "FoliantTemp.csv"},
      {fmtDelimited, U'\t', {"File List", "txt", "Delimiter-Seperated Text File|*.txt|All Files|*", 0}, "FoliantTemp.txt"},
      {fmtDelimited, U'|', {"File List", "txt", "Delimiter-Seperated Text File|*.txt|All Files|*", 0}, "FoliantTemp.txt"},
      {fmtHTML, U',', {"File List", "html", "HTML File|*.html|All Files|*", 0}, "FoliantTemp.html"},
      {fmtFormattedText, U',', {"File List", "txt", "Formatted Text File|*.txt|All Files|*", 0}, "FoliantTemp.txt"},
      {fmtXLS, U',', {"File List", "xls", "Excel Spreadsheet|*.xls|All Files|*", -1}, "FoliantTemp.xls"},
      {fmtRTF, U',', {"File List", "rtf", "Rich Text Format|*.rtf|All Files|*", 0}, "FoliantTemp.rtf"},
      {fmtPDF, U',', {"File List", "pdf", "Acrobat File|*.pdf|All Files|*", 0}, "FoliantTemp.pdf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveDialogSpecFor(c.format, c.delimiter, "File List"), c.dialog) << int(c.format);
    EXPECT_EQ(PreviewFileName(c.format, c.delimiter), c.preview) << int(c.format);
  }
  // Formats outside the table, here fmtClipboardText and fmtGridPrint, make both functions throw
  // std::invalid_argument rather than return a default.
  EXPECT_THROW((void)SaveDialogSpecFor(fmtClipboardText, U',', "x"), std::invalid_argument);
  EXPECT_THROW((void)PreviewFileName(fmtGridPrint, U','), std::invalid_argument);
}

TEST(GridStyle, DelimiterEntries) {
  // The delimiter is the entry's first character, except that "<TAB>" means a tab, while "< Less
  // Than" still gives '<'.
  EXPECT_EQ(GridDelimiter(", Comma"), U',');
  EXPECT_EQ(GridDelimiter("<TAB>"), U'\t');
  EXPECT_EQ(GridDelimiter("| Pipe"), U'|');
  EXPECT_EQ(GridDelimiter("< Less Than"), U'<');
  EXPECT_EQ(GridDelimiter(","), U',');
  // An empty entry would leave no delimiter at all.
  EXPECT_EQ(GridDelimiter(""), U',');
  // The first character is taken as a whole code point, so a character that is two bytes in UTF-8
  // still comes back as one char32_t.
  EXPECT_EQ(GridDelimiter("§ Section"), U'§');
  EXPECT_EQ(GridDelimiter("\xFF"), U',');
}

TEST(GridStyle, LastPathElement) {
  // A trailing slash is dropped before the last element is taken; the root stays "/", a name with
  // no slash comes back whole, and an empty path stays empty.
  EXPECT_EQ(LastPathElement("/home/ann/Music/"), "Music");
  EXPECT_EQ(LastPathElement("/home/ann/Music"), "Music");
  EXPECT_EQ(LastPathElement("/"), "/");
  EXPECT_EQ(LastPathElement("Trash"), "Trash");
  EXPECT_EQ(LastPathElement(""), "");
}

TEST(DateTimePattern, QtFormatsBecomeClassicPatterns) {
  // In these cases M becomes m, minutes become nn, H becomes h, and AP or ap becomes am/pm. A t is
  // dropped along with the space before it. Single-quoted text becomes double-quoted, and a
  // doubled quote inside it becomes one apostrophe.
  const std::pair<const char*, const char*> cases[] = {
      {"dd/MM/yyyy HH:mm", "dd/mm/yyyy hh:nn"},
      {"M/d/yy h:mm AP", "m/d/yy h:nn am/pm"},
      {"dd.MM.yy hh:mm:ss", "dd.mm.yy hh:nn:ss"},
      {"d MMM yyyy HH:mm t", "d mmm yyyy hh:nn"},
      {"yyyy-MM-dd'T'HH:mm", "yyyy-mm-dd\"T\"hh:nn"},
      {"h 'o''clock' ap", "h \"o'clock\" am/pm"},
      {"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
  };
  for (const auto& [qt, classic] : cases)
    EXPECT_EQ(ClassicDateTimePattern(qt), classic) << qt;
}
