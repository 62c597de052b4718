/*
 * Implements the record base class: owned data, a singly linked chain of CONTINUE records held
 * through unique_ptr, and saving as a 4-byte header plus data for the record and then for each
 * CONTINUE in order. Copying and destruction walk the chain in loops, and the size queries sum
 * across it. The follower hooks refuse by default, and TIgnoreRecord saves nothing.
 */
#include "xlsAdapter/records/BaseRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"

#include <algorithm>

namespace foliant {

TBaseRecord::TBaseRecord(std::uint16_t id, TRecordData data) : m_id(id), m_data(std::move(data)) {}

TBaseRecord::TBaseRecord(const TBaseRecord& other) : m_id(other.m_id), m_data(other.m_data) {
  // Copied link by link: a long chain must not recurse.
  TBaseRecord* tail = this;
  for (const TBaseRecord* part = other.m_continue.get(); part != nullptr; part = part->Continue()) {
    // Each link is copied as a TContinueRecord with the same id and data, and tail moves onto it.
    tail->m_continue = std::make_unique<TContinueRecord>(part->Id(), part->Data());
    tail = tail->m_continue.get();
  }
}

TBaseRecord::~TBaseRecord() {
  // Unlink the chain iteratively: a chain of thousands of CONTINUE records must not recurse.
  auto next = std::move(m_continue);
  while (next) {
    // The next link is taken out before the current one is destroyed, so each destructor finds an
    // empty chain.
    next = next->DetachContinue();
  }
}

std::unique_ptr<TBaseRecord> TBaseRecord::Clone() const { return std::make_unique<TBaseRecord>(*this); }

void TBaseRecord::SaveOwnBytes(TXlsByteSink& stream) const {
  // The length field is 16 bits, so data above 0xFFFF bytes cannot be written.
  if (m_data.size() > 0xFFFF) {
    RaiseInvalidRecord(m_id);
  }
  // A small record (every cell) goes to the stream in one piece.
  constexpr std::size_t kSmall = 60;
  // A 14-byte record goes out as one 18-byte write; data above 60 bytes is written as the header,
  // then the data.
  std::uint8_t bytes[kRecordHeaderSize + kSmall];
  foliant::SetWord(bytes, 0, m_id);
  foliant::SetWord(bytes, 2, static_cast<std::uint16_t>(m_data.size()));
  if (m_data.size() <= kSmall) {
    std::copy(m_data.begin(), m_data.end(), bytes + kRecordHeaderSize);
    stream.WriteData(bytes, kRecordHeaderSize + m_data.size());
    return;
  }
  stream.WriteData(bytes, kRecordHeaderSize);
  stream.WriteData(m_data.data(), m_data.size());
}

void TBaseRecord::SaveContinueChain(TXlsByteSink& stream) {
  for (TBaseRecord* part = m_continue.get(); part != nullptr; part = part->Continue()) {
    part->SaveOwnBytes(stream);
  }
}

void TBaseRecord::SaveToStream(TXlsByteSink& stream) {
  SaveOwnBytes(stream);
  SaveContinueChain(stream);
}

std::int64_t TBaseRecord::TotalSize() const {
  std::int64_t total = 0;
  for (const TBaseRecord* part = this; part != nullptr; part = part->Continue()) {
    // Four header bytes per link: a 100-byte record with one 20-byte CONTINUE gives 104 + 24 =
    // 128.
    total += static_cast<std::int64_t>(part->m_data.size()) + static_cast<std::int64_t>(kRecordHeaderSize);
  }
  return total;
}

std::int64_t TBaseRecord::TotalSizeNoHeaders() const {
  std::int64_t total = 0;
  for (const TBaseRecord* part = this; part != nullptr; part = part->Continue()) {
    total += static_cast<std::int64_t>(part->m_data.size());
  }
  return total;
}

TFollowerRule TBaseRecord::FollowerRule(std::uint16_t) const { return TFollowerRule::Refuse; }

void TBaseRecord::AttachFollower(std::unique_ptr<TBaseRecord>) { RaiseXls(TXlsMessage::ErrorReadingRecords); }

void TBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> record) {
  // Only the direct link is set here, so a second call on the same record raises.
  if (m_continue) {
    RaiseXls(TXlsMessage::MoreThanOneContinue);
  }
  m_continue = std::move(record);
}

std::unique_ptr<TContinueRecord> TBaseRecord::DetachContinue() { return std::move(m_continue); }

void TBaseRecord::RequireDataSize(std::size_t minimum) const {
  if (m_data.size() < minimum) {
    RaiseInvalidRecord(m_id);
  }
}

std::unique_ptr<TBaseRecord> TContinueRecord::Clone() const { return std::make_unique<TContinueRecord>(*this); }

std::unique_ptr<TBaseRecord> TIgnoreRecord::Clone() const { return std::make_unique<TIgnoreRecord>(*this); }

void TIgnoreRecord::SaveToStream(TXlsByteSink&) {}

std::unique_ptr<TBaseRecord> SafeCloneRecord(const TBaseRecord* record) {
  return record ? record->Clone() : nullptr;
}

} // namespace foliant
