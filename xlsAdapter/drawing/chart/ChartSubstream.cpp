/*
 * Reads, keeps and writes a chart's records from BOF to EOF. LoadFromStream pulls records one by
 * one, tracks BEGIN/END depth and hands each record to PlaceRecord. PlaceRecord sorts EOF,
 * CODENAME, DIMENSIONS data and a CONTINUE detached from the EOF into their own slots, and puts
 * the rest in the chart record list. SaveToStream and TotalSize cover BOF, list, CODENAME and EOF
 * in that order. DIMENSIONS data and the trailing CONTINUE are kept aside and are neither written
 * nor counted.
 */
#include "xlsAdapter/drawing/chart/ChartSubstream.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/chart/ChartRecords.h"
#include "xlsAdapter/records/RecordFactory.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/strings/StringRecords.h"

namespace foliant {
namespace {

constexpr std::uint16_t kDimensionsId = 0x0200;

} // namespace

void TChartSubstream::Clear() {
  m_bof.reset();
  m_records.Clear();
  m_codeName.reset();
  m_eof.reset();
  m_trailingContinue.reset();
  m_dimensions.clear();
}

void TChartSubstream::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                                     TSST* sst, const TTopLevelHook& topLevel) {
  // Loading replaces everything held from a previous load.
  Clear();
  // The blocks are counted, not recursed into: a file may nest them arbitrarily deep.
  std::int64_t depth = 0;
  for (;;) {
    // The id is captured before the header is passed by reference to CreateRecordFromStream and
    // before the record is moved into PlaceRecord.
    const std::uint16_t id = header.Id;
    std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
    // The hook sees the record before PlaceRecord takes ownership of it, including records
    // PlaceRecord later drops.
    if (depth == 0 && topLevel) {
      topLevel(*record);
    }
    PlaceRecord(std::move(record), sst);
    // Example: BEGIN, BEGIN, END, END, EOF moves depth to 1, 2, 1, 0, and only the EOF, read at
    // depth 0, ends the loop. An END at depth 0 would end it too.
    if (id == kChartBeginRecordId) {
      ++depth;
    } else if (id == kEofRecordId || id == kChartEndRecordId) {
      if (depth == 0) {
        break;
      }
      --depth;
    }
  }
  // The BOF is stored only after the loop, so if reading raises, it stays unset after Clear and
  // SaveToStream refuses the substream.
  m_bof = std::move(bof);
}

void TChartSubstream::PlaceRecord(std::unique_ptr<TBaseRecord> record, TSST* sst) {
  const std::uint16_t id = record->Id();
  if (id == kBofRecordId) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // Ignored records are dropped here, after the hook and the depth count have already seen them.
  if (dynamic_cast<TIgnoreRecord*>(record.get()) != nullptr) {
    return;
  }
  if (id == kDimensionsId) {
    m_dimensions = record->Data();
    return;
  }
  if (id == kEofRecordId) {
    // A CONTINUE detached from the EOF is kept for TakeTrailingContinue.
    if (auto trailing = record->DetachContinue()) {
      m_trailingContinue = std::move(trailing);
    }
    m_eof = std::move(record);
    return;
  }
  if (id == kCodeNameRecordId) {
    m_codeName = std::move(record);
    return;
  }
  // Without an SST, label records go into the list unbound.
  if (auto* label = dynamic_cast<TLabelSSTRecord*>(record.get()); label != nullptr && sst != nullptr) {
    label->AttachToSST(*sst);
  }
  m_records.AddRecord(std::move(record));
}

void TChartSubstream::SaveToStream(TXlsByteSink& stream) {
  // Both ends are required; CODENAME is optional and is written just before EOF.
  if (!m_bof || !m_eof) {
    RaiseXls(TXlsMessage::SectionNotLoaded);
  }
  m_bof->SaveToStream(stream);
  m_records.SaveToStream(stream);
  if (m_codeName) {
    m_codeName->SaveToStream(stream);
  }
  m_eof->SaveToStream(stream);
}

std::int64_t TChartSubstream::TotalSize() const {
  std::int64_t total = m_records.TotalSize();
  // A missing BOF, CODENAME or EOF adds 0.
  for (const TBaseRecord* record : {m_bof.get(), m_codeName.get(), m_eof.get()}) {
    total += record != nullptr ? record->TotalSize() : 0;
  }
  return total;
}

std::unique_ptr<TChartSubstream> TChartSubstream::Clone() const {
  auto copy = std::make_unique<TChartSubstream>();
  // Each slot is cloned on its own, and the DIMENSIONS data is copied by value.
  copy->m_bof = SafeCloneRecord(m_bof.get());
  copy->m_records.CopyFrom(&m_records);
  copy->m_codeName = SafeCloneRecord(m_codeName.get());
  copy->m_eof = SafeCloneRecord(m_eof.get());
  copy->m_dimensions = m_dimensions;
  return copy;
}

} // namespace foliant
