#pragma once
// Turning the next record of a workbook stream into an object of the class its id names.
//
// The factory is open for registration: each group of record classes registers its ids
// (RegisterStandardRecordClasses lists the groups). An id nobody registered becomes a plain
// TBaseRecord, kept as raw bytes and written back unchanged. A later registration for the
// same id replaces the earlier one, so the formula, drawing and chart record classes take
// over the ids whose bytes are only kept until then.

#include "xlsAdapter/base/XlsBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace foliant {

class TBaseRecord;
class TXlsByteSource;

struct TRecordHeader {
  std::uint16_t Id = 0;
  std::uint16_t Size = 0;
};

// Makes the record object for an id from its data; raises for data that does not fit.
using TRecordCreator = std::function<std::unique_ptr<TBaseRecord>(std::uint16_t id, TRecordData data)>;

class TRecordFactory {
public:
  void Register(std::uint16_t id, TRecordCreator creator);
  template <typename T>
  void Register(std::uint16_t id) {
    Register(id, [](std::uint16_t recordId, TRecordData data) -> std::unique_ptr<TBaseRecord> {
      return std::make_unique<T>(recordId, std::move(data));
    });
  }
  [[nodiscard]] bool IsRegistered(std::uint16_t id) const { return m_creators.contains(id); }
  [[nodiscard]] std::unique_ptr<TBaseRecord> Create(std::uint16_t id, TRecordData data) const;

  // The engine's factory with every standard class registered (built on first use).
  [[nodiscard]] static const TRecordFactory& Standard();

private:
  std::unordered_map<std::uint16_t, TRecordCreator> m_creators;
};

// Registers every record class of the engine; each group adds its own function here.
void RegisterStandardRecordClasses(TRecordFactory& factory);

// Reads the next 4-byte header; fewer than 4 bytes left give an EOF header (id 0x000A,
// size 0) so that every load loop ends.
void ReadRecordHeader(TXlsByteSource& stream, TRecordHeader& header);

// Reads the data of the record whose header is in Header, creates its object, then reads
// the next header into Header. CONTINUE records that follow are attached to it; an ARRAY,
// TABLE or SCREENTIP after it is attached when its class owns one, and a STRING is left in
// the stream after the records that produce one. Otherwise those four raise "Error reading
// Excel records. File invalid". FILEPASS raises "File is password protected".
[[nodiscard]] std::unique_ptr<TBaseRecord> CreateRecordFromStream(
    TXlsByteSource& stream, TRecordHeader& header, const TRecordFactory& factory = TRecordFactory::Standard());

} // namespace foliant
