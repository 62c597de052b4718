#include "xlsAdapter/globals/References.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

void TReferences::Clear() {
  m_supBooks.Clear();
  m_externSheets.Clear();
  m_haveSupBook = false;
}

void TReferences::AddSupBook(std::unique_ptr<TBaseRecord> record) {
  m_supBooks.AddRecord(std::move(record));
  m_haveSupBook = true;
}

void TReferences::AddExternName(std::unique_ptr<TBaseRecord> record) {
  if (!m_haveSupBook) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_supBooks.AddRecord(std::move(record));
}

void TReferences::AddExternSheet(std::unique_ptr<TBaseRecord> record) { m_externSheets.AddRecord(std::move(record)); }

void TReferences::InsertSheets(std::int32_t, std::int32_t) {}

void TReferences::SaveToStream(TXlsByteSink& stream) {
  m_supBooks.SaveToStream(stream);
  m_externSheets.SaveToStream(stream);
}

std::int64_t TReferences::TotalSize() const { return m_supBooks.TotalSize() + m_externSheets.TotalSize(); }

} // namespace foliant
