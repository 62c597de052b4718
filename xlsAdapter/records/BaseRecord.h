#pragma once
// A BIFF8 record: its id, its data bytes (owned) and the chain of CONTINUE records that
// follow it. Every record class of the workbook engine derives from TBaseRecord; a record
// whose bytes nobody changes is written back exactly as read.

#include "xlsAdapter/base/XlsBuffer.h"

#include <cstdint>
#include <memory>

namespace foliant {

class TContinueRecord;
class TXlsByteSink;

inline constexpr std::uint16_t kContinueRecordId = 0x003C;
inline constexpr std::uint16_t kEofRecordId = 0x000A;
inline constexpr std::uint16_t kBofRecordId = 0x0809;
inline constexpr std::size_t kRecordHeaderSize = 4;
// The most data bytes this engine puts in a record it splits itself.
inline constexpr std::size_t kMaxRecordDataSize = 8224;

// What the record factory does when a record is followed by one of the records that may
// belong to it (ARRAY, TABLE, SCREENTIP, STRING).
enum class TFollowerRule : std::uint8_t {
  Refuse,         // the file is invalid
  Attach,         // read it and hand it to AttachFollower
  LeaveInStream,  // it becomes the next record
};

class TBaseRecord {
public:
  // Takes the data; classes that decode their data check its size here and raise "Record
  // with ID 0x%x is invalid" when it is too short.
  TBaseRecord(std::uint16_t id, TRecordData data);
  TBaseRecord(const TBaseRecord& other);  // copies the data and the CONTINUE chain
  TBaseRecord& operator=(const TBaseRecord&) = delete;
  virtual ~TBaseRecord();

  // A new record of the same class with a copy of the data and of the CONTINUE chain.
  [[nodiscard]] virtual std::unique_ptr<TBaseRecord> Clone() const;
  // Writes the header, the data and the CONTINUE chain.
  virtual void SaveToStream(TXlsByteSink& stream);
  // Bytes SaveToStream writes.
  [[nodiscard]] virtual std::int64_t TotalSize() const;
  // The logical data length across the CONTINUE chain.
  [[nodiscard]] virtual std::int64_t TotalSizeNoHeaders() const;

  // Which records this one owns or tolerates after it; the base refuses all four.
  [[nodiscard]] virtual TFollowerRule FollowerRule(std::uint16_t nextId) const;
  // Takes a follower the rule said to attach; the base raises.
  virtual void AttachFollower(std::unique_ptr<TBaseRecord> follower);

  [[nodiscard]] std::uint16_t Id() const { return m_id; }
  [[nodiscard]] const TRecordData& Data() const { return m_data; }
  [[nodiscard]] TRecordData& Data() { return m_data; }
  [[nodiscard]] std::uint16_t DataSize() const { return static_cast<std::uint16_t>(m_data.size()); }
  // Replaces the data (the owner accounts for a size change in its list).
  void SetData(TRecordData data) { m_data = std::move(data); }

  [[nodiscard]] TContinueRecord* Continue() const { return m_continue.get(); }
  // Raises "Trying to add more than one CONTINUE record to the same record" when one exists.
  void AddContinue(std::unique_ptr<TContinueRecord> record);
  [[nodiscard]] std::unique_ptr<TContinueRecord> DetachContinue();

  [[nodiscard]] std::uint8_t GetByte(std::size_t offset) const { return foliant::GetByte(m_data, offset); }
  [[nodiscard]] std::uint16_t GetWord(std::size_t offset) const { return foliant::GetWord(m_data, offset); }
  [[nodiscard]] std::uint32_t GetCardinal(std::size_t offset) const { return foliant::GetCardinal(m_data, offset); }
  [[nodiscard]] double GetDouble(std::size_t offset) const { return foliant::GetDouble(m_data, offset); }
  void SetByte(std::size_t offset, std::uint8_t value) { foliant::SetByte(m_data, offset, value); }
  void SetWord(std::size_t offset, std::uint16_t value) { foliant::SetWord(m_data, offset, value); }
  void SetCardinal(std::size_t offset, std::uint32_t value) { foliant::SetCardinal(m_data, offset, value); }
  void SetDouble(std::size_t offset, double value) { foliant::SetDouble(m_data, offset, value); }

protected:
  // Raises "Record with ID 0x%x is invalid" when the data is shorter than Minimum.
  void RequireDataSize(std::size_t minimum) const;
  // Writes only this record's header and data (no CONTINUE chain).
  void SaveOwnBytes(TXlsByteSink& stream) const;
  void SaveContinueChain(TXlsByteSink& stream);

private:
  std::uint16_t m_id;
  TRecordData m_data;
  std::unique_ptr<TContinueRecord> m_continue;
};

// A CONTINUE record: data that goes on from the record before it.
class TContinueRecord final : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
};

// A record that is read and dropped (index records rebuilt on save, or never written).
class TIgnoreRecord final : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override { return 0; }
};

// A clone of the record, or nothing for nothing.
[[nodiscard]] std::unique_ptr<TBaseRecord> SafeCloneRecord(const TBaseRecord* record);

// Typed down-cast used where a record's class is known from its id (raises the platform's
// invalid-cast error, std::bad_cast, otherwise).
template <typename T>
T& RecordAs(TBaseRecord& record) {
  return dynamic_cast<T&>(record);
}

} // namespace foliant
