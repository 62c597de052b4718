/*
 * Reads a record's data across its CONTINUE chain. Callers pass a record pointer and an offset by
 * reference, so each call resumes where the last one stopped. ReadRecordData copies raw bytes.
 * ReadRecordString also takes up the new option byte that opens each CONTINUE part of a string.
 */
#include "xlsAdapter/records/RecordReaders.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/BaseRecord.h"

#include <algorithm>
#include <cstring>

namespace foliant {
namespace {

// Steps to the next CONTINUE record when the current one is used up.
void StepIntoContinue(const TBaseRecord*& record, std::size_t& position) {
  // Raises at the end of the chain.
  if (record->Continue() == nullptr) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  record = record->Continue();
  position = 0;
}

} // namespace

void ReadRecordData(const TBaseRecord*& record, std::size_t& position, std::size_t count, std::uint8_t* dest) {
  while (count > 0) {
    // An offset beyond the data cannot arise from these functions, only from a bad caller value.
    if (position > record->Data().size()) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);
    }
    // A step happens only while bytes are still wanted, so ending exactly at a record's end leaves
    // position equal to its size.
    if (position == record->Data().size()) {
      StepIntoContinue(record, position);
      continue;
    }
    // Example: 10 bytes, position 7, count 5 copies 3 bytes, steps, then copies 2, ending at
    // position 2 of the CONTINUE.
    const std::size_t n = std::min(count, record->Data().size() - position);
    if (dest != nullptr) {
      std::memcpy(dest, record->Data().data() + position, n);
      dest += n;
    }
    position += n;
    count -= n;
  }
}

std::u16string ReadRecordString(const TBaseRecord*& record, std::size_t& position, std::size_t charCount,
                                std::uint8_t& optionByte) {
  std::u16string text;
  text.reserve(charCount);
  // Wide follows the current part only; anyWide remembers whether any part so far was 16-bit.
  bool wide = (optionByte & 0x01) != 0;
  bool anyWide = wide;
  while (text.size() < charCount) {
    if (position > record->Data().size()) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);
    }
    if (position == record->Data().size()) {
      StepIntoContinue(record, position);
      std::uint8_t fresh = 0;
      // Read through ReadRecordData so that an empty CONTINUE is stepped over before the option
      // byte.
      ReadRecordData(record, position, 1, &fresh);
      wide = (fresh & 0x01) != 0;
      anyWide = anyWide || wide;
      continue;
    }
    const auto& data = record->Data();
    // Example: 5 bytes left of a 16-bit part gives 2 characters, and the odd byte then raises on
    // the next pass.
    const std::size_t available = (data.size() - position) / (wide ? 2 : 1);
    if (available == 0) {
      RaiseXls(TXlsMessage::ErrorReadingRecord);  // half a 16-bit character before the break
    }
    const std::size_t n = std::min(charCount - text.size(), available);
    for (std::size_t i = 0; i < n; ++i) {
      // 16-bit characters are little-endian; 8-bit ones are widened unchanged.
      text += wide ? static_cast<char16_t>(data[position + 2 * i] | data[position + 2 * i + 1] << 8)
                   : static_cast<char16_t>(data[position + i]);
    }
    position += n * (wide ? 2 : 1);
  }
  if (anyWide) {
    // Bit 0 is only ever set, never cleared.
    optionByte |= 0x01;
  }
  return text;
}

} // namespace foliant
