#pragma once
// The records that frame a section: BOF, EOF, and TEMPLATE (whose presence marks a
// workbook template).

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kTemplateRecordId = 0x0060;
inline constexpr std::uint16_t kBiff8Version = 0x0600;

enum class TSubstreamType : std::uint16_t { WorkbookGlobals = 0x0005, Worksheet = 0x0010, Chart = 0x0020 };

// BOF (0x0809): BIFF version (must be 0x0600), sub-stream type, the rest kept as read.
class TBOFRecord final : public TRecordWithClone<TBOFRecord> {
public:
  // Raises "Template file is saved with an invalid Excel version" unless the version is
  // BIFF8, and "Record with ID 0x%x is invalid" for fewer than 4 bytes.
  TBOFRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t SubstreamType() const { return GetWord(2); }
};

class TEOFRecord final : public TRecordWithClone<TEOFRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TTemplateRecord final : public TRecordWithClone<TTemplateRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

} // namespace foliant
