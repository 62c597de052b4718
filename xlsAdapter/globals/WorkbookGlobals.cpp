/*
 * Loads, edits, sizes and writes the workbook globals section. LoadFromStream hands each record to
 * PlaceRecord, which routes typed records into their own lists (sheets, names, XF, fonts, formats,
 * references, drawing group, SST) and keeps the rest in m_otherRecords. In that list a
 * place-holder record marks where each of the XF, FONT and FORMAT lists is written. Raw pointers
 * to the WINDOW1, 1904, BOOKBOOL, PRECISION and PALETTE records kept there serve the option and
 * palette methods, which do nothing or give defaults when a record is missing. Sheet insertion and
 * deletion update the sheet list, defined names and external references together.
 */
#include "xlsAdapter/globals/WorkbookGlobals.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formats/PaletteRecord.h"
#include "xlsAdapter/globals/NamedRangeCheck.h"
#include "xlsAdapter/records/SectionRecords.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/records/SpecialRecords.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/records/WorkbookOptionRecords.h"
#include "xlsAdapter/strings/StringRecords.h"

namespace foliant {
namespace {

constexpr std::uint16_t kCountryRecordId = 0x008C;
constexpr std::uint16_t kBuiltInNameOption = 0x0020;

// Moves ownership to the typed pointer only when the cast succeeds; on failure record keeps the
// object, which lets PlaceRecord try the next type in its chain.
template <typename T>
std::unique_ptr<T> Downcast(std::unique_ptr<TBaseRecord>& record) {
  if (auto* typed = dynamic_cast<T*>(record.get())) {
    record.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}

} // namespace

TWorkbookGlobals::TWorkbookGlobals()
    : m_references(std::make_unique<TReferences>()), m_drawingGroup(std::make_unique<TDrawingGroup>()) {}

TWorkbookGlobals::~TWorkbookGlobals() {
  // The other records refer to the lists through place holders: drop them first.
  m_otherRecords.Clear();
}

// These point into records owned by m_otherRecords, so they must be nulled before that list is
// cleared or they would dangle.
void TWorkbookGlobals::ForgetReferences() {
  m_window1 = nullptr;
  m_1904 = nullptr;
  m_bookBool = nullptr;
  m_precision = nullptr;
  m_palette = nullptr;
}

void TWorkbookGlobals::Clear() {
  ForgetReferences();
  m_otherRecords.Clear();
  m_references->Clear();
  m_boundSheets.Clear();
  m_names.Clear();
  m_drawingGroup->Clear();
  m_xf.Clear();
  m_fonts.Clear();
  m_formats.Clear();
  // Resetting the flags lets the next load add fresh place holders, since the old ones went with
  // m_otherRecords.
  m_xfPlaced = m_fontsPlaced = m_formatsPlaced = false;
  m_paletteInsertPosition = 0;
  m_hasMacros = false;
  m_isTemplate = false;
  m_codeName.clear();
  TBaseSection::Clear();
}

void TWorkbookGlobals::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                                      TSST&) {
  Clear();
  while (!m_eof) {
    PlaceRecord(CreateRecordFromStream(stream, header));
  }
  m_drawingGroup->LoadFinished();
  // Any of the three lists that met no record in the file gets its place holder at the end of the
  // other records here.
  EnsureSubListPlaceHolders();
  m_bof = std::move(bof);
}

void TWorkbookGlobals::PlaceRecord(std::unique_ptr<TBaseRecord> record) {
  const std::uint16_t id = record->Id();
  // Where the FONT, FORMAT and XF lists are written: where the first of each stood.
  const auto placeList = [this](bool& placed, TBaseRecordList& list) {
    if (!placed) {
      m_otherRecords.AddRecord(TSubListRecord::CreateAndAssign(&list));
      placed = true;
    }
  };
  // The first XF, FONT or FORMAT record leaves a place holder before the record goes to its list
  // below. Neither XF nor STYLE positions are undone later, so a new PALETTE lands after whichever
  // of the last XF place or last STYLE record was read later.
  if (id == kXfRecordId) {
    placeList(m_xfPlaced, m_xf);
    m_paletteInsertPosition = m_otherRecords.Count();
  } else if (id == kFontRecordId) {
    placeList(m_fontsPlaced, m_fonts);
  } else if (id == kFormatRecordId) {
    placeList(m_formatsPlaced, m_formats);
  } else if (id == kObProjRecordId) {
    m_hasMacros = true;
  } else if (id == kCodeNameRecordId) {
    if (auto* codeName = dynamic_cast<TCodeNameRecord*>(record.get())) {
      m_codeName = codeName->GetName();
    }
  }

  // The section's own BOF arrives as an argument, so a BOF among its records raises.
  if (id == kBofRecordId) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // The id checks above have already run, so a dropped record with one of those ids still sets its
  // flag or place holder.
  if (dynamic_cast<TIgnoreRecord*>(record.get()) != nullptr) {
    return;
  }
  if (auto sheet = Downcast<TBoundSheetRecord>(record)) {
    m_boundSheets.AddFromFile(std::move(sheet));
  } else if (auto name = Downcast<TNameRecord>(record)) {
    m_names.Add(std::move(name));
  } else if (auto xf = Downcast<TXFRecord>(record)) {
    m_xf.Add(std::move(xf));
  } else if (auto font = Downcast<TFontRecord>(record)) {
    m_fonts.Add(std::move(font));
  } else if (auto format = Downcast<TFormatRecord>(record)) {
    m_formats.Add(std::move(format));
  } else if (id == kEofRecordId) {
    // Storing the EOF ends the LoadFromStream loop; SaveSections writes it last rather than with
    // the other records.
    m_eof = std::move(record);
  } else if (id == kSstRecordId) {
    m_sst.LoadFromRecord(*record);
  } else if (id == kSupBookRecordId) {
    m_references->AddSupBook(std::move(record));
  } else if (id == kExternNameRecordId || id == kExternNameRecordIdAlt) {
    m_references->AddExternName(std::move(record));
  } else if (id == kExternSheetRecordId) {
    m_references->AddExternSheet(std::move(record));
  } else if (id == kDrawingGroupRecordId) {
    m_drawingGroup->AddRecord(std::move(record));
  } else if (id == kTemplateRecordId) {
    m_isTemplate = true;
  } else {
    // Taken before the move, which empties record; the pointers cached below refer to the object
    // now owned by m_otherRecords. A later record of the same type replaces the cached pointer.
    TBaseRecord* kept = record.get();
    m_otherRecords.AddRecord(std::move(record));
    if (id == kStyleRecordId) {
      m_paletteInsertPosition = m_otherRecords.Count();  // a new PALETTE goes after the styles
    }
    if (auto* window1 = dynamic_cast<TWindow1Record*>(kept)) {
      m_window1 = window1;
    } else if (auto* dates = dynamic_cast<T1904Record*>(kept)) {
      m_1904 = dates;
    } else if (auto* bookBool = dynamic_cast<TBookBoolRecord*>(kept)) {
      m_bookBool = bookBool;
    } else if (auto* precision = dynamic_cast<TPrecisionRecord*>(kept)) {
      m_precision = precision;
    } else if (auto* palette = dynamic_cast<TPaletteRecord*>(kept)) {
      m_palette = palette;
    }
  }
}

// A list without a place holder would be counted but never written.
void TWorkbookGlobals::EnsureSubListPlaceHolders() {
  for (auto [placed, list] : {std::pair<bool*, TBaseRecordList*>{&m_fontsPlaced, &m_fonts},
                              {&m_formatsPlaced, &m_formats},
                              {&m_xfPlaced, &m_xf}}) {
    if (!*placed) {
      m_otherRecords.AddRecord(TSubListRecord::CreateAndAssign(list));
      *placed = true;
    }
  }
}

void TWorkbookGlobals::SaveSections(TXlsByteSink& stream, std::int32_t onlySheet) {
  RequireLoaded();
  m_bof->SaveToStream(stream);
  // A bare record header (id, length 0), matching the 4 bytes TotalSize adds for a template.
  if (m_isTemplate) {
    stream.WriteWord(kTemplateRecordId);
    stream.WriteWord(0);
  }
  m_otherRecords.SaveToStream(stream);
  // A negative onlySheet writes every BOUNDSHEET; otherwise only that one is written and the
  // drawing group is left out, as TotalRangeSizeForSheet counts.
  if (onlySheet < 0) {
    m_boundSheets.SaveToStream(stream);
  } else {
    m_boundSheets.SaveSheetToStream(stream, static_cast<std::size_t>(onlySheet));
  }
  m_references->SaveToStream(stream);
  m_names.SaveToStream(stream);
  if (onlySheet < 0) {
    m_drawingGroup->SaveToStream(stream);
  }
  m_sst.SaveToStream(stream);
  m_eof->SaveToStream(stream);
}

void TWorkbookGlobals::SaveToStream(TXlsByteSink& stream) { SaveSections(stream, -1); }

void TWorkbookGlobals::SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange&) {
  SaveSections(stream, sheetIndex);
}

std::int64_t TWorkbookGlobals::TotalSize() {
  // The XF, FONT and FORMAT lists are added on their own; EnsureSubListPlaceHolders makes sure
  // each counted list is also written.
  return TBaseSection::TotalSize() + (m_isTemplate ? 4 : 0) + m_sst.TotalSize() + m_references->TotalSize() +
         m_boundSheets.TotalSize() + m_otherRecords.TotalSize() + m_names.TotalSize() + m_drawingGroup->TotalSize() +
         m_xf.TotalSize() + m_fonts.TotalSize() + m_formats.TotalSize();
}

std::int64_t TWorkbookGlobals::TotalRangeSizeForSheet(std::int32_t sheetIndex) {
  // The full size less all BOUNDSHEETs and the drawing group, plus that one sheet's BOUNDSHEET, as
  // SaveSections writes with onlySheet set.
  return TotalSize() - m_boundSheets.TotalSize() - m_drawingGroup->TotalSize() +
         m_boundSheets.SheetSize(static_cast<std::size_t>(sheetIndex));
}

// Always sized as for sheet 0; the range is not used.
std::int64_t TWorkbookGlobals::TotalRangeSize(const TXlsCellRange&) { return TotalRangeSizeForSheet(0); }

// ---- sheets ----

std::string TWorkbookGlobals::GetSheetName(std::size_t index) const {
  return Utf16ToUtf8(m_boundSheets.Sheet(index).GetName());
}

void TWorkbookGlobals::SetSheetName(std::size_t index, std::string_view utf8Name) {
  (void)m_boundSheets.RenameSheet(index, Utf8ToUtf16(utf8Name));
}

TSheetVisibility TWorkbookGlobals::GetSheetVisible(std::size_t index) const {
  // The low two bits hold the visibility; the value 3 is read as Visible.
  const int bits = m_boundSheets.Sheet(index).GetOptions() & 0x03;
  return bits <= 2 ? static_cast<TSheetVisibility>(bits) : TSheetVisibility::Visible;
}

void TWorkbookGlobals::SetSheetVisible(std::size_t index, TSheetVisibility visibility) {
  TBoundSheetRecord& sheet = m_boundSheets.Sheet(index);
  // Only the low two bits change, so options 0x0101 set to VeryHidden become 0x0102.
  sheet.SetOptions(static_cast<std::uint16_t>((sheet.GetOptions() & ~0x0003) | static_cast<std::uint16_t>(visibility)));
}

std::uint16_t TWorkbookGlobals::GetSheetOptionFlags(std::size_t index) const {
  return m_boundSheets.Sheet(index).GetOptions();
}

void TWorkbookGlobals::SetSheetPosition(std::size_t index, std::uint32_t streamPosition) {
  m_boundSheets.Sheet(index).SetPosition(streamPosition);
}

// Without a WINDOW1 record, sheet 0 is reported active and the two setters below do nothing.
std::uint16_t TWorkbookGlobals::ActiveSheet() const { return m_window1 ? m_window1->ActiveSheet() : 0; }

void TWorkbookGlobals::SetActiveSheet(std::uint16_t sheet) {
  if (m_window1) {
    m_window1->SetActiveSheet(sheet);
  }
}

void TWorkbookGlobals::SetFirstVisibleTab(std::uint16_t tab) {
  if (m_window1) {
    m_window1->SetFirstVisibleTab(tab);
  }
}

void TWorkbookGlobals::InsertSheets(std::int32_t source, std::size_t position, std::int32_t count,
                                    std::uint16_t options, std::string_view utf8Name) {
  const std::u16string name = Utf8ToUtf16(utf8Name);
  // Each new sheet is inserted at the next position with the same requested name, so the block of
  // count sheets starts at position.
  for (std::int32_t k = 0; k < count; ++k) {
    (void)m_boundSheets.InsertSheet(position + static_cast<std::size_t>(k), options, name);
  }
  const auto at = static_cast<std::int32_t>(position);
  m_references->InsertSheets(at, count);
  // The source index moves when the insertion lands at or before it: source 2, position 1, count 3
  // leaves it at 5, which becomes FormulaSheet for copying its names.
  const TSheetInfo info = MakeSheetInfo(-1, source >= at ? source + count : source);
  m_names.CopySheets(source, at, count, info);
}

TSheetInfo TWorkbookGlobals::MakeSheetInfo(std::int32_t insSheet, std::int32_t formulaSheet) {
  TSheetInfo info;
  info.InsSheet = insSheet;
  info.FormulaSheet = formulaSheet;
  info.GetSheet = [this](std::int32_t externSheet) { return m_references->FindSheet(externSheet); };
  info.SetSheet = [this](std::int32_t sheet) {
    return m_references->FindOrAddExternSheet(static_cast<std::int32_t>(SheetCount()), sheet, sheet);
  };
  info.Names = &m_names;
  return info;
}

void TWorkbookGlobals::DeleteSheets(std::size_t position, std::int32_t count) {
  // The check comes first, so a refused delete changes nothing.
  if (m_hasMacros) {
    RaiseXls(TXlsMessage::CantDeleteSheetWithMacros);
  }
  // Deletes from the highest index down, so removing one sheet does not move those still to be
  // deleted.
  for (std::int32_t k = count; k-- > 0;) {
    m_boundSheets.DeleteSheet(position + static_cast<std::size_t>(k));
  }
  // Names and then references are shifted once the sheets are gone; references use the same call
  // as InsertSheets, with -count.
  m_names.DeleteSheets(static_cast<std::int32_t>(position), count);
  m_references->InsertSheets(static_cast<std::int32_t>(position), -count);
}

void TWorkbookGlobals::ArrangeNamesForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                             std::int32_t colCount, const TSheetInfo& sheetInfo) {
  m_names.ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
}

// ---- options ----

bool TWorkbookGlobals::Dates1904() const { return m_1904 && m_1904->IsSet(); }
// Each option getter gives false and each setter does nothing when its record was not in the file.
void TWorkbookGlobals::SetDates1904(bool on) {
  if (m_1904) {
    m_1904->Set(on);
  }
}
bool TWorkbookGlobals::PrecisionAsDisplayed() const { return m_precision && m_precision->PrecisionAsDisplayed(); }
void TWorkbookGlobals::SetPrecisionAsDisplayed(bool on) {
  if (m_precision) {
    m_precision->SetPrecisionAsDisplayed(on);
  }
}
bool TWorkbookGlobals::SaveExternalLinkValues() const { return m_bookBool && m_bookBool->SaveExternalLinkValues(); }
void TWorkbookGlobals::SetSaveExternalLinkValues(bool on) {
  if (m_bookBool) {
    m_bookBool->SetSaveExternalLinkValues(on);
  }
}

// ---- palette ----

TColor TWorkbookGlobals::GetColorPalette(int index) const {
  return m_palette ? m_palette->GetColor(index) : StandardPaletteColor(index);
}

void TWorkbookGlobals::SetColorPalette(int index, TColor color) {
  if (m_palette == nullptr) {
    auto palette = TPaletteRecord::CreateStandard();
    m_palette = palette.get();
    // Clamped because records may have been deleted since loading (AddName removes a COUNTRY
    // record), which shrinks the count without moving m_paletteInsertPosition.
    m_otherRecords.Insert(std::min(m_paletteInsertPosition, m_otherRecords.Count()), std::move(palette));
  }
  // The record's size before and after SetColor is compared, and the difference is handed to
  // m_otherRecords so the list's total follows the record.
  const std::int64_t before = m_palette->TotalSize();
  m_palette->SetColor(index, color);
  m_otherRecords.AdjustTotalSize(m_palette->TotalSize() - before);
}

// ---- names ----

std::int64_t TWorkbookGlobals::FindName(std::int32_t sheet, std::u16string_view name) const {
  const std::u16string wanted = UpperCaseText(name);
  // Scans from the end, so among duplicates the last match is returned; each stored name is
  // upper-cased for the comparison.
  for (std::size_t k = m_names.Count(); k-- > 0;) {
    const TNameRecord* record = m_names.Items(k);
    if (record->GetNameSheet() == sheet && UpperCaseText(record->GetName()) == wanted) {
      return static_cast<std::int64_t>(k);
    }
  }
  return -1;
}

void TWorkbookGlobals::AddName(const TXlsNamedRange& range, const TNameRecordBuilder& build) {
  const std::u16string name = Utf8ToUtf16(range.Name);
  if (!IsValidNamedRangeName(name)) {
    RaiseXls(TXlsMessage::InvalidNamedRange, {range.Name});
  }
  TXlsNamedRange named = range;
  const bool builtIn = IsBuiltInName(name);
  if (builtIn) {
    // Built-in names carry option bit 0x0020 whatever the caller set.
    named.OptionFlags |= kBuiltInNameOption;
  }
  // All negative sheet indexes become -1, so they compare equal in FindName.
  const std::int32_t sheet = range.NameSheetIndex < 0 ? -1 : range.NameSheetIndex;
  if (const std::int64_t existing = FindName(sheet, name); existing >= 0) {
    // Replacing keeps the name at its index, and the return skips the COUNTRY removal below, which
    // applies only to a newly added built-in name.
    m_names.Replace(static_cast<std::size_t>(existing), build(named));
    return;
  }
  m_names.Add(build(named));
  if (builtIn) {
    // Removes only the first COUNTRY record among the other records, if there is one; null entries
    // are skipped.
    for (std::size_t k = 0; k < m_otherRecords.Count(); ++k) {
      if (m_otherRecords.Items(k) != nullptr && m_otherRecords.Items(k)->Id() == kCountryRecordId) {
        m_otherRecords.Delete(k);
        break;
      }
    }
  }
}

} // namespace foliant
