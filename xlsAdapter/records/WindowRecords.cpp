/*
 * Window, zoom, pane, outline and default-size records. Each constructor enforces a minimum data
 * size. Some fields are normalized when they are set (pane, zoom, outline levels) and some just
 * before saving (WINDOW1 offsets 4 and 6, DEFCOLWIDTH). Saving changes the stored data itself, not
 * only the bytes written.
 */
#include "xlsAdapter/records/WindowRecords.h"

#include <algorithm>
#include <cmath>

namespace foliant {

TWindow1Record::TWindow1Record(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(18);
}

void TWindow1Record::SetActiveSheet(std::uint16_t sheet) {
  SetWord(10, sheet);
  // The sheet index goes in at offset 10, together with fixed values at offsets 12 and 14.
  SetWord(12, 0);
  SetWord(14, 1);
}

void TWindow1Record::SaveToStream(TXlsByteSink& stream) {
  // A zero word at offset 4 or 6 becomes 1 and stays 1 in memory after the save.
  for (const std::size_t offset : {std::size_t{4}, std::size_t{6}}) {
    if (GetWord(offset) == 0) {
      SetWord(offset, 1);
    }
  }
  TBaseRecord::SaveToStream(stream);
}

TWindow2Record::TWindow2Record(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(2);
}

std::unique_ptr<TBaseRecord> TWindow2Record::Clone() const {
  auto copy = std::make_unique<TWindow2Record>(*this);
  // A copied window never carries the selected-and-displayed flag, whatever the original had.
  copy->SetFlag(kSelectedAndDisplayed, false);
  return copy;
}

void TWindow2Record::SetFlag(std::uint16_t bit, bool on) {
  // The cast is needed because ~bit is computed as an int.
  SetWord(0, static_cast<std::uint16_t>(on ? (Options() | bit) : (Options() & ~bit)));
}

TSCLRecord::TSCLRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(4);
}

std::unique_ptr<TSCLRecord> TSCLRecord::Create(int zoom) {
  auto record = std::make_unique<TSCLRecord>(kSclRecordId, TRecordData(4, 0));
  record->SetZoom(zoom);
  return record;
}

int TSCLRecord::Zoom() const {
  // A zero denominator reads as 100% and avoids dividing by zero.
  if (GetWord(2) == 0) {
    return 100;
  }
  // Example: 1/8 gives 12.5, which rounds to 12; 3/4 gives 75.
  return static_cast<int>(std::nearbyint(GetWord(0) * 100.0 / GetWord(2)));  // ties to even
}

void TSCLRecord::SetZoom(int zoom) {
  // Stored over 100, so Zoom returns the clamped value; for example, 500 is saved as 400/100.
  SetWord(0, static_cast<std::uint16_t>(std::clamp(zoom, 10, 400)));
  SetWord(2, 100);
}

TPaneRecord::TPaneRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(10);
}

std::unique_ptr<TPaneRecord> TPaneRecord::Create() {
  return std::make_unique<TPaneRecord>(kPaneRecordId, TRecordData(10, 0));
}

void TPaneRecord::SetHorizontalSplit(std::uint16_t value) {
  SetWord(0, value);
  CorrectActivePane();
}

void TPaneRecord::SetVerticalSplit(std::uint16_t value) {
  SetWord(2, value);
  CorrectActivePane();
}

void TPaneRecord::CorrectActivePane() {
  // The words are unsigned, so "< 1" means zero.
  const bool noHorizontal = HorizontalSplit() < 1;
  const bool noVertical = VerticalSplit() < 1;
  // When a split is removed, the active pane moves to one that still exists. Example: pane 0 with
  // a horizontal split of 5 and no vertical split becomes 1. Pane 3 is never changed.
  switch (ActivePane()) {
    case 0:
      if (noHorizontal) {
        SetActivePane(noVertical ? 3 : 2);
      } else if (noVertical) {
        SetActivePane(1);
      }
      break;
    case 1:
      if (noHorizontal) {
        SetActivePane(3);
      }
      break;
    case 2:
      if (noVertical) {
        SetActivePane(3);
      }
      break;
    default:
      break;
  }
}

TGutsRecord::TGutsRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(8);
}

std::unique_ptr<TGutsRecord> TGutsRecord::Create() {
  return std::make_unique<TGutsRecord>(kGutsRecordId, TRecordData(8, 0));
}

// Example: level 3 writes a gutter of 4*12+17 = 65 and a level word of 4. Level 7 gives 113 and 8,
// the same values as the cap for 8 and above.
void TGutsRecord::SetLevel(std::size_t gutterOffset, std::size_t levelOffset, int level) {
  if (level <= 0) {
    SetWord(gutterOffset, 0);
    SetWord(levelOffset, 0);
  } else if (level < 8) {
    SetWord(gutterOffset, static_cast<std::uint16_t>((level + 1) * 12 + 17));
    SetWord(levelOffset, static_cast<std::uint16_t>(level + 1));
  } else {
    SetWord(gutterOffset, 113);
    SetWord(levelOffset, 8);
  }
}

void TDefColWidthRecord::SaveToStream(TXlsByteSink& stream) {
  // The width is capped at 255 before writing and stays capped in memory.
  if (Width() > 255) {
    SetValue(255);
  }
  TBaseRecord::SaveToStream(stream);
}

TDefRowHeightRecord::TDefRowHeightRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(4);
}

std::unique_ptr<TAutoFilterInfoRecord> TAutoFilterInfoRecord::Create() {
  // A new record has two zero bytes, the 2-byte minimum that TWordValueRecord requires.
  return std::make_unique<TAutoFilterInfoRecord>(kAutoFilterInfoRecordId, TRecordData(2, 0));
}

} // namespace foliant
