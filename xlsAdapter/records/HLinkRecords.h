#pragma once
// HLINK and the SCREENTIP that belongs to it; the hyperlink owns its screen tip and writes
// it after itself. The link itself is held in the OLE hyperlink stream layout and read and
// written as a THyperLink.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/records/BaseRecord.h"

#include <string>

namespace foliant {

inline constexpr std::uint16_t kHLinkRecordId = 0x01B8;
inline constexpr std::uint16_t kScreenTipRecordId = 0x0800;

enum class THyperLinkType : std::uint8_t { Url = 0, LocalFile = 1, UncPath = 2, CurrentWorkbook = 3 };

// A hyperlink as the facade exchanges it (UTF-8 texts). Text is the URL or path (empty for
// a place in the current workbook); Hint is the tool tip.
struct THyperLink {
  THyperLinkType LinkType = THyperLinkType::Url;
  std::string Description;
  std::string TargetFrame;
  std::string Location;
  std::string Text;
  std::string Hint;
  friend bool operator==(const THyperLink&, const THyperLink&) = default;
};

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
  // A link over Range (0-based).
  [[nodiscard]] static std::unique_ptr<THLinkRecord> CreateNew(const TXlsCellRange& range, const THyperLink& link);

  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  // The link, then its screen tip with the link's range.
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  [[nodiscard]] TFollowerRule FollowerRule(std::uint16_t nextId) const override;
  void AttachFollower(std::unique_ptr<TBaseRecord> follower) override;
  [[nodiscard]] TScreenTipRecord* ScreenTip() const { return m_screenTip.get(); }
  // Replaces the screen tip (none removes it).
  void SetScreenTip(std::unique_ptr<TScreenTipRecord> tip) { m_screenTip = std::move(tip); }

  // Reading a link whose parts run past the data raises "Error reading record".
  [[nodiscard]] THyperLink GetHyperLink() const;
  // Rewrites the link; empty texts leave their parts out, an empty hint removes the tip.
  void SetHyperLink(const THyperLink& link);
  [[nodiscard]] TXlsCellRange GetCellRange() const;
  void SetCellRange(const TXlsCellRange& range);

private:
  std::unique_ptr<TScreenTipRecord> m_screenTip;
};

} // namespace foliant
