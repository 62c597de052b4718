#pragma once
// HLINK and the SCREENTIP that belongs to it, kept as bytes until the hyperlink engine
// interprets them; the hyperlink owns its screen tip and writes it after itself.

#include "xlsAdapter/records/BaseRecord.h"

namespace foliant {

inline constexpr std::uint16_t kHLinkRecordId = 0x01B8;
inline constexpr std::uint16_t kScreenTipRecordId = 0x0800;

class TScreenTipRecord final : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
};

class THLinkRecord : public TBaseRecord {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than its cell range (8 bytes).
  THLinkRecord(std::uint16_t id, TRecordData data);
  THLinkRecord(const THLinkRecord& other);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
  void AttachFollower(std::unique_ptr<TBaseRecord> follower) override;
  [[nodiscard]] TScreenTipRecord* ScreenTip() const { return m_screenTip.get(); }

private:
  std::unique_ptr<TScreenTipRecord> m_screenTip;
};

} // namespace foliant
