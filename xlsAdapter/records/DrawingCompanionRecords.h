#pragma once
// OBJ and TXO, the records that accompany drawing objects. Only what the record model
// needs is decoded here; the drawing engine interprets the rest.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kObjRecordId = 0x005D;
inline constexpr std::uint16_t kTxoRecordId = 0x01B6;

// OBJ (0x005D): keeps the id of its first sub-record and, for common object data (0x0015),
// the object kind.
class TObjRecord : public TRecordWithClone<TObjRecord> {
public:
  TObjRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t FirstSubRecordId() const { return m_firstSubRecord; }
  [[nodiscard]] std::uint16_t ObjectKind() const { return m_kind; }

private:
  std::uint16_t m_firstSubRecord = 0;
  std::uint16_t m_kind = 0;
};

// TXO (0x01B6): the text of a text box or note.
class TTXORecord : public TRecordWithClone<TTXORecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  // An empty one: 18 zero bytes with the options word 0x0212.
  [[nodiscard]] static std::unique_ptr<TTXORecord> CreateNew();
};

} // namespace foliant
