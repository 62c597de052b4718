#pragma once
// SUPBOOK (0x01AE): a book that 3-D references and external names point into: this
// workbook (4 bytes: sheet count, 0x0401), an add-in (sheet count, 0x3A01), or another
// file (sheet count, its encoded file name, then the sheet names, each a BIFF8 string with
// a 2-byte count). The EXTERNNAME records after it belong to it and are written with it.

#include "xlsAdapter/globals/ExternNameRecord.h"
#include "xlsAdapter/records/BaseRecordList.h"

#include <string>

namespace foliant {

class TWorkbookGlobals;

inline constexpr std::uint16_t kSupBookRecordId = 0x01AE;
inline constexpr std::uint16_t kSupBookSelfMarker = 0x0401;
inline constexpr std::uint16_t kSupBookAddInMarker = 0x3A01;

class TSupBookRecord final : public TBaseRecord {
public:
  // Raises "Record with ID 0x%x is invalid" for fewer than 4 data bytes.
  TSupBookRecord(std::uint16_t id, TRecordData data);
  TSupBookRecord(const TSupBookRecord& other);  // with copies of the external names
  [[nodiscard]] static std::unique_ptr<TSupBookRecord> CreateLocal(std::uint16_t sheetCount);

  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  // The record, then its EXTERNNAME records.
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  [[nodiscard]] std::int64_t TotalSizeNoHeaders() const override;

  [[nodiscard]] bool IsLocal() const;
  [[nodiscard]] bool IsAddIn() const;
  [[nodiscard]] std::uint16_t SheetCount() const { return GetWord(0); }
  // Sheet Index of the book: "" outside 0..SheetCount - 1; this workbook's sheet name for
  // the local book; otherwise the name stored in the record.
  [[nodiscard]] std::string GetSheetName(std::int32_t index, const TWorkbookGlobals& globals) const;
  // The file name of another book, decoded ("C:\dir\Book.xls"); "" for this workbook and
  // for an add-in.
  [[nodiscard]] std::string GetBookName() const;
  // Sheets inserted into (or deleted from) this workbook; raises "Error reading Excel
  // records. File invalid" for another book.
  void InsertSheets(std::int32_t count);

  void AddExternName(std::unique_ptr<TExternNameRecord> record) { m_externNames.Add(std::move(record)); }
  [[nodiscard]] std::size_t ExternNameCount() const { return m_externNames.Count(); }
  [[nodiscard]] const TExternNameRecord& ExternName(std::size_t index) const { return *m_externNames.Items(index); }

private:
  // The BIFF8 strings from offset 2 on: the file name, then the sheet names.
  [[nodiscard]] std::u16string ReadStringAt(std::size_t ordinal) const;

  TTypedRecordList<TExternNameRecord> m_externNames;
};

// Decodes an encoded file name (MS-XLS VirtualPath): 0 or 2 first give "" (a self
// reference); 1 starts an encoded path whose characters 1 + "@" give "\\", 1 + a letter
// give that drive, 2 and 3 give "\" and 4 gives "..\"; other texts stay as they are.
[[nodiscard]] std::u16string DecodeBookName(std::u16string_view encoded);

} // namespace foliant
