/*
 * Implements the STRING record, which keeps the bytes it read but writes none, and the sub-list
 * placeholder, which forwards its writing to the list it points to. Both report a size of 0 and
 * leave the counting to others.
 */
#include "xlsAdapter/records/SpecialRecords.h"

#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <stdexcept>

namespace foliant {

TStringRecord::TStringRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(3);
}

std::unique_ptr<TBaseRecord> TStringRecord::Clone() const { return std::make_unique<TStringRecord>(*this); }

void TStringRecord::SaveToStream(TXlsByteSink&) {}

std::u16string TStringRecord::Text() const {
  // Reading starts at offset 0 of this record and may continue into its CONTINUE chain through the
  // pointer passed by reference.
  const TBaseRecord* record = this;
  std::size_t position = 0;
  return TExcelString::CreateFromData(2, record, position).GetValue16();
}

TSubListRecord::TSubListRecord(TBaseRecordList* list) : TBaseRecord(0, {}), m_list(list) {}

std::unique_ptr<TSubListRecord> TSubListRecord::CreateAndAssign(TBaseRecordList* list) {
  // The constructor is private, so make_unique cannot reach it and new is used here.
  return std::unique_ptr<TSubListRecord>(new TSubListRecord(list));
}

std::unique_ptr<TBaseRecord> TSubListRecord::Clone() const {
  // Throws a standard exception instead of RaiseXls, because this is a misuse of the code and not
  // a file error.
  throw std::logic_error("a sub-list place holder cannot be cloned");
}

void TSubListRecord::SaveToStream(TXlsByteSink& stream) {
  // A placeholder with no list writes nothing.
  if (m_list != nullptr) {
    m_list->SaveToStream(stream);
  }
}

} // namespace foliant
