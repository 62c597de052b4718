/*
 * Reads and rewrites the text of a TXO record, which is held as a chain of CONTINUE records: first
 * the characters, then the formatting runs. ReadText uses the character count at byte 10 and the
 * byte length of the runs at byte 12 to walk that chain. SetText discards the chain and builds a
 * new one. LoadFromStream runs ReadText once to find where the text ends and detaches whatever
 * follows as the trailing CONTINUE, which SaveToStream does not write.
 */
#include "xlsAdapter/drawing/client/TXO.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/records/RecordReaders.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr std::size_t kCountOffset = 10;
constexpr std::size_t kRunsLengthOffset = 12;
constexpr std::size_t kRunSize = 8;
constexpr std::size_t kMaxTextChars = 0xFFFF;

// The CONTINUE records of a text: as many characters per record as fit after its option
// byte.
std::vector<std::unique_ptr<TContinueRecord>> TextRecords(const std::u16string& text) {
  // One character above 0xFF makes the whole text two-byte. Each record holds one option byte and
  // then (kMaxRecordDataSize - 1) characters, or half that many when wide. An empty text gives no
  // records.
  const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
  const std::size_t perRecord = (kMaxRecordDataSize - 1) / (wide ? 2 : 1);
  std::vector<std::unique_ptr<TContinueRecord>> records;
  for (std::size_t start = 0; start < text.size(); start += perRecord) {
    const std::size_t count = std::min(perRecord, text.size() - start);
    TRecordData data;
    data.reserve(1 + count * 2);
    data.push_back(wide ? 1 : 0);
    for (std::size_t i = start; i < start + count; ++i) {
      // Low byte first; the high byte follows only in wide records.
      data.push_back(static_cast<std::uint8_t>(text[i]));
      if (wide) {
        data.push_back(static_cast<std::uint8_t>(text[i] >> 8));
      }
    }
    records.push_back(std::make_unique<TContinueRecord>(kContinueRecordId, std::move(data)));
  }
  return records;
}

} // namespace

std::unique_ptr<TTXO> TTXO::CreateEmpty() { return std::make_unique<TTXO>(TTXORecord::CreateNew()); }

const TBaseRecord* TTXO::ReadText(std::u16string& text, std::vector<TTextRun>& runs) const {
  text.clear();
  runs.clear();
  if (!m_txo || m_txo->Continue() == nullptr) {
    return m_txo.get();
  }
  const std::uint16_t count = m_txo->GetWord(kCountOffset);
  // Eight bytes per run, so the 16 bytes written by SetText give 2 runs.
  const std::size_t runCount = m_txo->GetWord(kRunsLengthOffset) >> 3;
  const TBaseRecord* last = m_txo.get();
  // With a zero count nothing is read and the TXO record itself is returned, even if CONTINUE
  // records follow it.
  if (count > 0) {
    const TBaseRecord* record = m_txo->Continue();
    std::size_t position = 0;
    std::uint8_t option = 0;
    // The option byte decides whether ReadRecordString reads one or two bytes per character.
    ReadRecordData(record, position, 1, &option);
    text = ReadRecordString(record, position, count, option);
    last = record;
    if (runCount > 0) {
      // The runs must sit in the CONTINUE after the text; if it is missing, reading raises.
      record = last->Continue();
      if (record == nullptr) {
        RaiseXls(TXlsMessage::ErrorReadingRecord);
      }
      position = 0;
      for (std::size_t i = 0; i < runCount; ++i) {
        std::uint8_t bytes[kRunSize];
        ReadRecordData(record, position, kRunSize, bytes);
        // Only position and font are kept; the 4 reserved bytes of each run are skipped.
        runs.push_back(TTextRun{static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8),
                                static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8)});
      }
      last = record;
    }
  }
  return last;
}

void TTXO::GetText(std::string& text, std::vector<TTextRun>& runs) const {
  std::u16string wide;
  ReadText(wide, runs);
  text = Utf16ToUtf8(wide);
}

std::string TTXO::GetText() const {
  std::string text;
  std::vector<TTextRun> runs;
  GetText(text, runs);
  return text;
}

void TTXO::SetText(std::string_view text) {
  // Without a TXO record the text is silently not stored.
  if (!m_txo) {
    return;
  }
  const std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() > kMaxTextChars) {
    RaiseXls(TXlsMessage::TooManyEntries,
             {static_cast<std::int64_t>(wide.size()), static_cast<std::int64_t>(kMaxTextChars)});
  }
  const auto count = static_cast<std::uint16_t>(wide.size());
  m_txo->SetWord(kCountOffset, count);
  // Two 8-byte runs for any nonempty text, none for an empty one.
  m_txo->SetWord(kRunsLengthOffset, count >= 1 ? 2 * kRunSize : 0);
  (void)m_txo->DetachContinue();
  if (count == 0) {
    return;
  }
  TBaseRecord* tail = m_txo.get();
  // Each part is chained to the previous one, giving TXO, text parts, then the runs record.
  for (auto& part : TextRecords(wide)) {
    TBaseRecord* added = part.get();
    tail->AddContinue(std::move(part));
    tail = added;
  }
  TRecordData runs(2 * kRunSize, 0);
  // The first run stays all zero (position 0, font 0). The second gets the length at byte 8, so
  // "abc" stores 3 there with font 0.
  SetWord(runs, kRunSize, count);
  tail->AddContinue(std::make_unique<TContinueRecord>(kContinueRecordId, std::move(runs)));
}

void TTXO::Clear() {
  m_txo.reset();
  m_trailingContinue.reset();
}

std::unique_ptr<TBaseClientData> TTXO::Clone() const {
  auto copy = std::make_unique<TTXO>();
  if (m_txo) {
    copy->m_txo = std::make_unique<TTXORecord>(*m_txo);
  }
  return copy;
}

void TTXO::LoadFromStream(TXlsByteSource&, TRecordHeader&, std::unique_ptr<TBaseRecord> record, TSST*) {
  auto* txo = dynamic_cast<TTXORecord*>(record.get());
  if (txo == nullptr) {
    RaiseXls(TXlsMessage::UnsupportedDrawingRecord);
  }
  record.release();
  m_txo.reset(txo);
  std::u16string text;
  std::vector<TTextRun> runs;
  const TBaseRecord* last = ReadText(text, runs);
  // Reset first so that an earlier trailing CONTINUE does not survive when the text ends at the
  // chain's last record.
  m_trailingContinue.reset();
  // Finds the record the text ended in and cuts off everything chained after it.
  for (TBaseRecord* part = m_txo.get(); part != nullptr; part = part->Continue()) {
    if (part == last) {
      m_trailingContinue = part->DetachContinue();
      break;
    }
  }
}

void TTXO::SaveToStream(TXlsByteSink& stream) {
  if (!m_txo) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_txo->SaveToStream(stream);
}

std::int64_t TTXO::TotalSize() const {
  if (!m_txo) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  return m_txo->TotalSize();
}

bool TTXO::TakesRecord(const TBaseRecord& record) const { return dynamic_cast<const TTXORecord*>(&record) != nullptr; }

} // namespace foliant
