/*
 * Builds the Settings Summary as a SummaryDocument from the main window's state and the
 * preferences, without touching any widget. BuildSettingsSummary appends, in order, a bold
 * underlined product line, the listing choices, the look (delimiter, font, header and footer
 * colours) and the columns. Each helper only appends lines to the shared document, so the order of
 * the calls is the order of the text. Headings go through AppendSummaryLine in navy and plain
 * facts through appendPlain. The colour lines add samples to the line just appended.
 */
#include "settings/SettingsSummaryBuilder.h"

#include "prefs/CheckListModel.h"
#include "prefs/Common.h"
#include "prefs/ProductInfo.h"
#include "prefs/TCustomPrefs.h"
#include "settings/SummaryColors.h"

#include <array>
#include <utility>

namespace foliant {
namespace {

// Prefix of each listed column under its heading or group line.
constexpr const char* kIndent = "    ";

// The clNone background gives the heading no background of its own. The navy may still be replaced
// by AppendSummaryLine's readability rule.
void heading(SummaryDocument& doc, std::string text, SummaryStyle style = SummaryStyle::Underline) {
  doc.AppendSummaryLine(std::move(text), style, clNone, kSummaryNavy);
}

// Only Checked counts here, while appendStandardColumns lists every state except Unchecked.
bool ticked(const CheckListModel& list, int index) { return list.itemState(index) == CheckState::Checked; }

void appendListingChoices(SummaryDocument& doc, const SummaryInputs& in) {
  if (in.searchMode) {
    const std::string line = "Selected Directory: " + in.folderComboText + ": ";
    doc.appendPlain(line + "file://" + in.treeFolder);
    doc.linkLastLineFrom(line.size(), FileUrl(in.treeFolderPath.empty() ? in.treeFolder : in.treeFolderPath));
  } else {
    // Shell mode has no file-system path, so this line gets no link.
    doc.appendPlain("Selected Directory:   " + in.folderComboText);
  }
  doc.appendPlain("Showing: " + in.filesFoldersText +
                  (in.subfolders ? " with recursive search of folders" : " with non-recursive search of folders"));
  if (in.preFiles)
    doc.appendPlain(" Files output with prefix: ...");
  doc.appendPlain(in.hidden ? " Hidden Files & Folders shown" : " Hidden Files & Folders not shown");
  doc.appendPlain(in.dateFilter ? " Dates: " + in.dateKindText + " between " + in.minDate + " and " + in.maxDate
                                : std::string(" No Date ranges specified"));
  doc.appendPlain(in.sizeFilter ? " Sizes: " + in.sizeComparisonText + " " + in.sizeText + "kb"
                                : std::string(" No Size ranges specified"));
  doc.appendPlain("Outputed Selected: " + in.exportTypeText + (in.hyperlinks ? " with Hyperlinks" : ""));
}

// A colour line in the font colour (black when that is white), then its name as a
// sample on the background colour.
void appendColorPair(SummaryDocument& doc, const std::string& fontLabel, TColor fontColor,
                     const std::string& backLabel, TColor backColor) {
  doc.AppendSummaryLine(fontLabel + ColorDisplayName(fontColor), SummaryStyle::Regular, clNone, fontColor);
  const std::string backName = ColorDisplayName(backColor);
  doc.AppendSummaryLine(backLabel + backName, SummaryStyle::Regular, clNone, fontColor);
  // Must follow the background line, because it marks every occurrence of the background's name in
  // the last line. When fontColor equals backColor, the sample switches to black or white
  // according to the background's lightness.
  doc.PaintColorSample(backName, backColor, fontColor);
}

void appendLook(SummaryDocument& doc, const TCustomPrefs& prefs) {
  doc.appendPlain("  Deliminator Value: " + prefs.Delimiter);
  heading(doc, "Font:");
  doc.appendPlain(" Font: " + prefs.FontName + " " + std::to_string(prefs.FontSize) + "pt");
  appendColorPair(doc, " Font Color:  ", prefs.FontColor, " Background Color:  ", prefs.GridBackgroundColor);
  heading(doc, "Header & Footer:");
  doc.appendPlain(" Header: " + prefs.HeaderStr);
  appendColorPair(doc, " Header Color:  ", prefs.HeaderFontColor, " Header Background Color:  ",
                  prefs.HeaderBackColor);
  doc.appendPlain(" Footer: " + prefs.FooterStr);
  // An empty line separates the look from the Columns part.
  doc.appendPlain("");
}

void appendStandardColumns(SummaryDocument& doc, const SummaryInputs& in) {
  heading(doc, " Standard Column Options: ", SummaryStyle::Regular);
  // The heading is already written, so a missing list still shows the part, with no items.
  if (in.standardColumns == nullptr)
    return;
  const CheckListModel& list = *in.standardColumns;
  for (int i = 0; i < list.itemCount(); ++i) {
    // Any state other than Unchecked is listed.
    if (list.itemState(i) == CheckState::Unchecked)
      continue;
    std::string line = kIndent + list.itemText(i);
    // Only item 0 carries the note about file extensions.
    if (i == 0)
      line += in.extensionsShown ? " with File Extensions shown" : " with File extensions hidden";
    doc.appendPlain(std::move(line));
  }
}

void appendTickedItems(SummaryDocument& doc, const CheckListModel* list, const std::string& groupLine) {
  // A missing list, or one without ticks, adds nothing, not even its group line.
  if (list == nullptr || CountCheckedItems(*list) == 0)
    return;
  // An empty groupLine, as for the short-name list, puts the items straight under the preceding
  // heading.
  if (!groupLine.empty())
    doc.appendPlain(groupLine);
  for (int i = 0; i < list->itemCount(); ++i)
    if (ticked(*list, i))
      doc.appendPlain(kIndent + list->itemText(i));
}

void appendColumns(SummaryDocument& doc, const SummaryInputs& in, const TCustomPrefs& prefs) {
  heading(doc, "Columns:");
  doc.appendPlain((in.reverseSort ? " Sorted Descending by Column: " : " Sorted Ascending by Column: ") +
                  in.sortText);
  doc.appendPlain(in.headersShown ? " Column Headers: Shown" : " Column Headers: Hidden");
  doc.appendPlain(prefs.ShowGrid ? " Grid Lines: Shown" : " Grid Lines: Hidden");
  appendStandardColumns(doc, in);
  heading(doc, " Additional Column Options: ", SummaryStyle::Regular);
  appendTickedItems(doc, in.shortNameColumns, "");
  heading(doc, " Extended Column Options: ", SummaryStyle::Regular);
  // The order of these five groups is their order in the summary.
  const std::array<std::pair<const CheckListModel*, const char*>, 5> groups = {{{in.general, "  General: "},
                                                                                {in.documents, "  Documents: "},
                                                                                {in.images, "  Picture/Images: "},
                                                                                {in.video, "  Video/Media: "},
                                                                                {in.audio, "  Music/Audio: "}}};
  for (const auto& [list, groupLine] : groups)
    appendTickedItems(doc, list, groupLine);
}

} // namespace

SummaryDocument BuildSettingsSummary(const SummaryInputs& inputs, const TCustomPrefs& prefs,
                                     const std::string& version) {
  SummaryDocument doc;
  heading(doc, std::string(kProductName) + " " + version, SummaryStyle::BoldUnderline);
  appendListingChoices(doc, inputs);
  appendLook(doc, prefs);
  appendColumns(doc, inputs, prefs);
  return doc;
}

} // namespace foliant
