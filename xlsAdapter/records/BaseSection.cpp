/*
 * Holds the section's BOF and EOF. The base counts only these two, with a missing one adding 0,
 * and RequireLoaded raises when either is absent.
 */
#include "xlsAdapter/records/BaseSection.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

void TBaseSection::Clear() {
  m_bof.reset();
  m_eof.reset();
}

std::int64_t TBaseSection::TotalSize() {
  return (m_bof ? m_bof->TotalSize() : 0) + (m_eof ? m_eof->TotalSize() : 0);
}

void TBaseSection::RequireLoaded() const {
  if (!m_bof || !m_eof) {
    RaiseXls(TXlsMessage::SectionNotLoaded);
  }
}

} // namespace foliant
