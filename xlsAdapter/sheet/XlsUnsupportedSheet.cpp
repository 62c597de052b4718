/*
 * Keeps every record of an unmodelled sheet in one list, between the BOF and EOF it was read with.
 * Loading reads up to and including EOF and sends DIMENSIONS, EOF and CODENAME to their own slots
 * and everything else to the list. Saving writes BOF, the list, CODENAME and EOF in that order, so
 * a CODENAME always ends up just before EOF.
 */
#include "xlsAdapter/sheet/XlsUnsupportedSheet.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/cells/DimensionsRecord.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/sheet/SheetRecordCast.h"
#include "xlsAdapter/strings/StringRecords.h"

namespace foliant {

void TXlsUnsupportedSheet::Clear() {
  TSheet::Clear();
  m_list.Clear();
}

void TXlsUnsupportedSheet::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header,
                                          std::unique_ptr<TBaseRecord> bof, TSST& sst) {
  Clear();
  for (bool eof = false; !eof;) {
    // The id is taken from the header before the record is read, and it decides whether this pass
    // is the last one.
    const std::uint16_t id = header.Id;
    eof = id == kEofRecordId;
    std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
    // Every record is offered as a well-known record before it is dropped or stored, ignored ones
    // included.
    AssignSheetRecord(*record);
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(record.get())) {
      label->AttachToSST(sst);
    }
    // The check runs only after the record has been built, and it raises for any BOF nested inside
    // the sheet.
    if (id == kBofRecordId) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    if (dynamic_cast<TIgnoreRecord*>(record.get()) != nullptr) {
      continue;
    }
    if (id == kDimensionsRecordId) {
      // DIMENSIONS keeps only its data bytes and does not go into the list.
      m_dimensionsAsRead = record->Data();
    } else if (eof) {
      m_eof = std::move(record);
    } else if (auto codeName = TakeRecordAs<TCodeNameRecord>(record)) {
      SetCodeNameRecord(std::move(codeName));
    } else {
      m_list.AddRecord(std::move(record));
    }
  }
  // The BOF is stored only after the whole loop, so a load that raises never keeps it.
  m_bof = std::move(bof);
}

void TXlsUnsupportedSheet::SaveToStream(TXlsByteSink& stream) {
  // m_bof and m_eof are dereferenced below, so the sheet must have been loaded.
  RequireLoaded();
  m_bof->SaveToStream(stream);
  m_list.SaveToStream(stream);
  if (TCodeNameRecord* codeName = CodeNameRecord()) {
    codeName->SaveToStream(stream);
  }
  m_eof->SaveToStream(stream);
}

void TXlsUnsupportedSheet::SaveRangeToStream(TXlsByteSink& stream, std::int32_t, const TXlsCellRange&) {
  SaveToStream(stream);
}

std::int64_t TXlsUnsupportedSheet::TotalSizeEx(bool fix) { return TSheet::TotalSizeEx(fix) + m_list.TotalSize(); }

std::unique_ptr<TSheet> TXlsUnsupportedSheet::Clone() const {
  auto copy = std::make_unique<TXlsUnsupportedSheet>(m_globals);
  CloneFrameInto(*copy);
  copy->m_list.CopyFrom(&m_list);
  copy->m_dimensionsAsRead = m_dimensionsAsRead;
  // The known-record pointers are rebuilt against the copy's own list.
  copy->AssignSheetRecords();
  return copy;
}

} // namespace foliant
