/*
 * Holds one SUPBOOK record together with the EXTERNNAME records that follow it, and answers which
 * book and sheet a reference points to. The data starts with the sheet count. A 4-byte body whose
 * second word is a marker stands for this workbook or an add-in; otherwise BIFF8 strings follow
 * from offset 2. The extern-name list is copied, sized and written along with the record.
 */
#include "xlsAdapter/globals/SupBookRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/strings/ExcelString.h"

namespace foliant {

TSupBookRecord::TSupBookRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(4);
}

TSupBookRecord::TSupBookRecord(const TSupBookRecord& other) : TBaseRecord(other) {
  m_externNames.CopyFrom(&other.m_externNames);
}

std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateLocal(std::uint16_t sheetCount) {
  TRecordData data;
  AppendWord(data, sheetCount);
  AppendWord(data, kSupBookSelfMarker);
  return std::make_unique<TSupBookRecord>(kSupBookRecordId, std::move(data));
}

std::unique_ptr<TBaseRecord> TSupBookRecord::Clone() const { return std::make_unique<TSupBookRecord>(*this); }

void TSupBookRecord::SaveToStream(TXlsByteSink& stream) {
  TBaseRecord::SaveToStream(stream);
  m_externNames.SaveToStream(stream);
}

std::int64_t TSupBookRecord::TotalSize() const { return TBaseRecord::TotalSize() + m_externNames.TotalSize(); }

std::int64_t TSupBookRecord::TotalSizeNoHeaders() const {
  std::int64_t total = TBaseRecord::TotalSizeNoHeaders();
  for (std::size_t i = 0; i < m_externNames.Count(); ++i) {
    total += m_externNames.Items(i)->TotalSizeNoHeaders();
  }
  return total;
}

// A record longer than 4 bytes is neither local nor an add-in, whatever its bytes at offset 2
// hold.
bool TSupBookRecord::IsLocal() const { return Data().size() == 4 && GetWord(2) == kSupBookSelfMarker; }

bool TSupBookRecord::IsAddIn() const { return Data().size() == 4 && GetWord(2) == kSupBookAddInMarker; }

std::u16string TSupBookRecord::ReadStringAt(std::size_t ordinal) const {
  const TBaseRecord* record = this;
  std::size_t position = 2;
  // Ordinal 0 is the encoded file name and ordinal k is the sheet with index k-1. The strings
  // before the wanted one are read and discarded to move position past them.
  for (std::size_t i = 0; i < ordinal; ++i) {
    (void)TExcelString::CreateFromData(2, record, position);
  }
  return TExcelString::CreateFromData(2, record, position).GetValue16();
}

std::string TSupBookRecord::GetSheetName(std::int32_t index, const TWorkbookGlobals& globals) const {
  if (index < 0 || index >= SheetCount()) {
    return {};
  }
  if (IsLocal()) {
    return static_cast<std::size_t>(index) < globals.SheetCount() ? globals.GetSheetName(static_cast<std::size_t>(index))
                                                                   : std::string();
  }
  if (IsAddIn()) {
    return {};
  }
  // Plus one skips the file name, so sheet 0 is the string at ordinal 1.
  return Utf16ToUtf8(ReadStringAt(static_cast<std::size_t>(index) + 1));
}

std::string TSupBookRecord::GetBookName() const {
  if (IsLocal() || IsAddIn()) {
    return {};
  }
  return Utf16ToUtf8(DecodeBookName(ReadStringAt(0)));
}

void TSupBookRecord::InsertSheets(std::int32_t count) {
  if (!IsLocal()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // count is negative when sheets are deleted, so the stored sheet count follows both insertions
  // and deletions.
  IncWord(Data(), 0, count, 65000);
}

std::u16string DecodeBookName(std::u16string_view encoded) {
  if (encoded.empty()) {
    return {};
  }
  switch (encoded.front()) {
    case 0:
    case 2: return {};
    case 1: break;
    default: return std::u16string(encoded);
  }
  std::u16string path;
  // Decoding starts after the leading 1. For example, 1, 1, 'C', "dir", 3, "Book.xls" gives
  // "C:\dir\Book.xls". A 1 as the last character has no volume after it and is copied unchanged.
  for (std::size_t i = 1; i < encoded.size(); ++i) {
    const char16_t c = encoded[i];
    if (c == 1 && i + 1 < encoded.size()) {
      const char16_t volume = encoded[++i];
      path += volume == u'@' ? std::u16string(u"\\\\") : std::u16string{volume, u':', u'\\'};
    } else if (c == 2 || c == 3) {
      path += u'\\';
    } else if (c == 4) {
      path += u"..\\";
    } else {
      path += c;
    }
  }
  return path;
}

} // namespace foliant
