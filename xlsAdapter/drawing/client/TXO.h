#pragma once
// The text of a text box or comment: a TXO record whose CONTINUE records hold the
// characters (each part led by an option byte: bit 0 set for UTF-16) and then the
// formatting runs (8 bytes each: character position, font index, 4 reserved bytes).

#include "xlsAdapter/drawing/client/BaseClientData.h"
#include "xlsAdapter/records/DrawingCompanionRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

struct TTextRun {
  std::uint16_t Position = 0;
  std::uint16_t Font = 0;
  friend bool operator==(const TTextRun&, const TTextRun&) = default;
};

class TTXO final : public TBaseClientData {
public:
  TTXO() = default;
  explicit TTXO(std::unique_ptr<TTXORecord> record) : m_txo(std::move(record)) {}

  // An empty text (a new TXO record).
  [[nodiscard]] static std::unique_ptr<TTXO> CreateEmpty();

  // The text (UTF-8) and its formatting runs; empty without CONTINUE records.
  void GetText(std::string& text, std::vector<TTextRun>& runs) const;
  [[nodiscard]] std::string GetText() const;
  // Stores the text with two runs (0 and its length, font 0); an empty text has no CONTINUE
  // records. Texts longer than a CONTINUE record holds go on in further ones, each led by
  // its own option byte. More than 65535 UTF-16 characters raise "Too many entries for
  // this kind of record (%d out of a maximum of %d)".
  void SetText(std::string_view text);

  [[nodiscard]] std::uint16_t GetId() const override { return 0; }
  void SetId(std::uint16_t) override {}
  void RenumberId(std::uint16_t&) override {}
  void Clear() override;
  [[nodiscard]] std::unique_ptr<TBaseClientData> Clone() const override;
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& nextHeader, std::unique_ptr<TBaseRecord> record,
                      TSST* sst) override;
  void SaveToStream(TXlsByteSink& stream) override;
  [[nodiscard]] std::int64_t TotalSize() const override;
  void AdjustForCopy(std::int32_t, std::int32_t) override {}
  void AdjustForInsert(std::int32_t, std::int32_t, const TSheetInfo&, std::int32_t, std::int32_t) override {}
  void AdjustForSheetCopy(const TSheetInfo&) override {}
  [[nodiscard]] bool TakesRecord(const TBaseRecord& record) const override;

  [[nodiscard]] TTXORecord* Record() const { return m_txo.get(); }

private:
  // Reads the text and runs; returns the record they ended in (a CONTINUE record after it
  // holds Escher bytes of the drawing).
  const TBaseRecord* ReadText(std::u16string& text, std::vector<TTextRun>& runs) const;

  std::unique_ptr<TTXORecord> m_txo;
};

} // namespace foliant
