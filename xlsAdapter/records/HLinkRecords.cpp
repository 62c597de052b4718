/*
 * Keeps an HLINK record together with the SCREENTIP record that follows it in the stream. The link
 * accepts only a SCREENTIP as its follower and takes ownership of it. Copies of the link get their
 * own copy of the tip, and TotalSize counts both records. On save the tip is written right after
 * the link, with the link's range copied into it.
 */
#include "xlsAdapter/records/HLinkRecords.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

std::unique_ptr<TBaseRecord> TScreenTipRecord::Clone() const { return std::make_unique<TScreenTipRecord>(*this); }

THLinkRecord::THLinkRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(8);
}

THLinkRecord::THLinkRecord(const THLinkRecord& other) : TBaseRecord(other) {
  // A deep copy, so a clone and its source never share or free the same tip.
  if (other.m_screenTip) {
    m_screenTip = std::make_unique<TScreenTipRecord>(*other.m_screenTip);
  }
}

std::unique_ptr<TBaseRecord> THLinkRecord::Clone() const { return std::make_unique<THLinkRecord>(*this); }

void THLinkRecord::SaveToStream(TXlsByteSink& stream) {
  TBaseRecord::SaveToStream(stream);
  if (m_screenTip) {
    // Words 2 to 8 of the tip get the link's four range words, so the tip names the same cells
    // even after SetCellRange. A tip shorter than 10 bytes is written unchanged.
    if (m_screenTip->Data().size() >= 10) {
      for (std::size_t i = 0; i < 4; ++i) {
        m_screenTip->SetWord(2 + 2 * i, GetWord(2 * i));
      }
    }
    m_screenTip->SaveToStream(stream);
  }
}

std::int64_t THLinkRecord::TotalSize() const {
  return TBaseRecord::TotalSize() + (m_screenTip ? m_screenTip->TotalSize() : 0);
}

TFollowerRule THLinkRecord::FollowerRule(std::uint16_t nextId) const {
  return nextId == kScreenTipRecordId ? TFollowerRule::Attach : TFollowerRule::Refuse;
}

void THLinkRecord::AttachFollower(std::unique_ptr<TBaseRecord> follower) {
  auto* tip = dynamic_cast<TScreenTipRecord*>(follower.get());
  if (tip == nullptr) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  // Released only after the cast succeeded: if RaiseXls throws, the follower still owns and frees
  // the record, and otherwise m_screenTip becomes its single owner.
  follower.release();
  m_screenTip.reset(tip);
}

} // namespace foliant
