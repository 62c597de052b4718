#pragma once
// The workbook's external references (SUPBOOK with its EXTERNNAME records, and EXTERNSHEET),
// kept as read and written back in the order the globals require. The formula engine
// interprets them (sheet and name texts, new entries, sheet moves) on top of this class.

#include "xlsAdapter/records/BaseRecordList.h"

namespace foliant {

inline constexpr std::uint16_t kSupBookRecordId = 0x01AE;
inline constexpr std::uint16_t kExternNameRecordId = 0x0023;
inline constexpr std::uint16_t kExternNameRecordIdAlt = 0x0223;
inline constexpr std::uint16_t kExternSheetRecordId = 0x0017;

class TReferences {
public:
  virtual ~TReferences() = default;
  void Clear();
  void AddSupBook(std::unique_ptr<TBaseRecord> record);
  // An EXTERNNAME before any SUPBOOK raises "Error reading Excel records. File invalid".
  void AddExternName(std::unique_ptr<TBaseRecord> record);
  void AddExternSheet(std::unique_ptr<TBaseRecord> record);
  // Sheets inserted (Count > 0) or deleted (Count < 0); the references to local sheets move
  // with them once the formula engine decodes EXTERNSHEET.
  virtual void InsertSheets(std::int32_t firstSheet, std::int32_t count);

  void SaveToStream(TXlsByteSink& stream);
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] bool Empty() const { return m_supBooks.Count() == 0 && m_externSheets.Count() == 0; }

private:
  TBaseRecordList m_supBooks;      // each SUPBOOK followed by its EXTERNNAME records
  TBaseRecordList m_externSheets;
  bool m_haveSupBook = false;
};

} // namespace foliant
