#pragma once
// The workbook's external references: the SUPBOOK records (each with its EXTERNNAME
// records) and the EXTERNSHEET table. 3-D references and name references in formulas hold
// an index into the EXTERNSHEET table, whose entries name a SUPBOOK (this workbook or
// another book) and a range of its sheets.

#include "xlsAdapter/globals/ExternSheetRecord.h"
#include "xlsAdapter/globals/SupBookRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace foliant {

class TWorkbookGlobals;

// One EXTERNSHEET entry. A sheet index of 65535 stands for a deleted sheet.
struct TExternRef {
  std::uint16_t SupBook = 0;
  std::uint16_t FirstSheet = 0;
  std::uint16_t LastSheet = 0;
  friend bool operator==(const TExternRef&, const TExternRef&) = default;
};

inline constexpr std::uint16_t kDeletedSheet = 65535;
// EXTERNSHEET entries per record: 1370 x 6 = 8,220 bytes.
inline constexpr std::size_t kExternRefsPerRecord = 1370;

class TReferences {
public:
  virtual ~TReferences() = default;
  void Clear();

  // Loading, in file order. A later local SUPBOOK replaces an earlier one as the local
  // book. An EXTERNNAME before any SUPBOOK raises "Error reading Excel records. File
  // invalid". EXTERNSHEET entries are read across the record's CONTINUE records; a count
  // that runs past them raises "Error reading record".
  void AddSupBook(std::unique_ptr<TBaseRecord> record);
  void AddExternName(std::unique_ptr<TBaseRecord> record);
  void AddExternSheet(std::unique_ptr<TBaseRecord> record);

  // The entry of this workbook for exactly that sheet range, added when missing (with a
  // local SUPBOOK of SheetCount sheets when there is none). More than 65535 entries raise
  // "Too many entries for this kind of record (%d out of a maximum of %d)".
  [[nodiscard]] std::int32_t FindOrAddExternSheet(std::int32_t sheetCount, std::int32_t firstSheet,
                                                  std::int32_t lastSheet);
  // The entry for one local sheet, added when missing (needs the local SUPBOOK).
  [[nodiscard]] std::int32_t GetSheetIndexFor(std::int32_t sheet);
  // The local sheet an entry names, or -1 when it names another book or several sheets.
  // An index outside the table raises "The index "%d" of the property "%s" is not in the
  // range %d-%d" ("Sheet Reference").
  [[nodiscard]] std::int32_t GetSheet(std::int32_t externSheet) const;
  // The same without raising: -1 for an index outside the table.
  [[nodiscard]] std::int32_t FindSheet(std::int32_t externSheet) const;

  // The sheet part of a 3-D reference with its "!": 'Sheet1'!, 'Sheet1:Sheet3'!,
  // 'C:\dir\[Book.xls]S'!, or "" for a reference into a deleted sheet. Single quotes inside
  // names are doubled so that the text reads back.
  [[nodiscard]] std::string GetSheetRefText(std::int32_t externSheet, const TWorkbookGlobals& globals) const;
  // The text of name NameIndex (0-based) of the book of an entry, or of this workbook's
  // names for ExternSheet -1. Bad indexes raise the index message ("Sheet Reference",
  // "Name Index", "idx").
  [[nodiscard]] std::string GetExternNameText(std::int32_t externSheet, std::int32_t nameIndex,
                                              const TWorkbookGlobals& globals) const;

  // Sheets inserted (Count > 0) at FirstSheet or deleted (Count < 0) from it: entries into
  // deleted sheets get 65535, later sheets move.
  void InsertSheets(std::int32_t firstSheet, std::int32_t count);

  // Every SUPBOOK with its EXTERNNAMEs, then the EXTERNSHEET table (nothing without
  // entries) split into CONTINUE records of 1370 entries.
  void SaveToStream(TXlsByteSink& stream);
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] bool Empty() const { return m_supBooks.empty() && m_externRefs.empty(); }

  [[nodiscard]] std::size_t SupBookCount() const { return m_supBooks.size(); }
  [[nodiscard]] const TSupBookRecord& SupBook(std::size_t index) const { return *m_supBooks.at(index); }
  [[nodiscard]] std::size_t ExternRefCount() const { return m_externRefs.size(); }
  [[nodiscard]] const TExternRef& ExternRef(std::size_t index) const { return m_externRefs.at(index); }
  [[nodiscard]] std::int32_t LocalSupBook() const { return m_localSupBook; }

private:
  [[nodiscard]] const TExternRef& CheckedExternRef(std::int32_t externSheet) const;
  [[nodiscard]] const TSupBookRecord& CheckedSupBook(std::uint16_t index) const;
  void AppendExternRef(const TExternRef& entry);

  std::vector<std::unique_ptr<TSupBookRecord>> m_supBooks;
  std::vector<TExternRef> m_externRefs;
  std::int32_t m_localSupBook = -1;
};

} // namespace foliant
