// The view and page-setup settings every sheet keeps in its well-known records: window
// options, zoom, panes, reference style, printed grid lines and margins.

#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/sheet/Sheet.h"

#include <algorithm>
#include <array>

namespace foliant {
namespace {

// Frozen splits count whole rows and columns, so they are held to the sheet's last row and column
// index.
constexpr std::int32_t kMaxRowIndex = 65535;
constexpr std::int32_t kMaxColIndex = 255;
// Records after which a missing margin record goes (the margins, VCENTER, DEFAULTROWHEIGHT).
constexpr std::array<std::uint16_t, 6> kMarginNeighbours = {kLeftMarginRecordId, kRightMarginRecordId,
                                                            kTopMarginRecordId,  kBottomMarginRecordId,
                                                            kVCenterRecordId,    kDefRowHeightRecordId};

// Clamps into 0..max before narrowing to 16 bits, so a negative value or an oversized one cannot
// wrap. For example, -3 gives 0, and 70000 with max 65535 gives 65535.
std::uint16_t PaneWord(std::int32_t value, std::int32_t max) {
  return static_cast<std::uint16_t>(std::clamp(value, 0, max));
}

} // namespace

// ---- window options ----

bool TSheet::GetSelected() const { return m_known.Window2 != nullptr && m_known.Window2->Flag(0x0200); }

// The view setters change nothing on a sheet without WINDOW2, while the getters report the default
// of a new window.
void TSheet::SetSelected(bool selected) {
  if (m_known.Window2 != nullptr) {
    m_known.Window2->SetSelected(selected);
  }
}

// Without WINDOW2, grid lines count as shown.
bool TSheet::GetShowGridLines() const {
  return m_known.Window2 == nullptr || m_known.Window2->Flag(TWindow2Record::kShowGridLines);
}

void TSheet::SetShowGridLines(bool show) {
  if (m_known.Window2 != nullptr) {
    m_known.Window2->SetFlag(TWindow2Record::kShowGridLines, show);
  }
}

bool TSheet::GetShowHeadings() const {
  return m_known.Window2 == nullptr || m_known.Window2->Flag(TWindow2Record::kShowHeadings);
}

void TSheet::SetShowHeadings(bool show) {
  if (m_known.Window2 != nullptr) {
    m_known.Window2->SetFlag(TWindow2Record::kShowHeadings, show);
  }
}

// Without REFMODE the sheet counts as A1.
bool TSheet::GetR1C1() const { return m_known.RefMode != nullptr && m_known.RefMode->IsR1C1(); }

void TSheet::SetR1C1(bool r1c1) {
  if (m_known.RefMode != nullptr) {
    m_known.RefMode->SetR1C1(r1c1);
  }
}

// ---- zoom ----

int TSheet::GetZoom() const { return m_known.Scl != nullptr ? m_known.Scl->Zoom() : 100; }

// The second check is needed because CreateZoomRecord may make nothing. A worksheet with fewer
// than two records in its second list gets no SCL, and its zoom stays 100.
void TSheet::SetZoom(int percent) {
  if (m_known.Scl == nullptr) {
    CreateZoomRecord();
  }
  if (m_known.Scl != nullptr) {
    m_known.Scl->SetZoom(percent);
  }
}

// ---- panes ----

void TSheet::FreezePanes(std::int32_t rows, std::int32_t cols) {
  // Any positive count freezes. Both WINDOW2 bits are set or cleared together.
  const bool frozen = rows > 0 || cols > 0;
  if (m_known.Window2 != nullptr) {
    m_known.Window2->SetFlag(TWindow2Record::kPanesFrozen, frozen);
    m_known.Window2->SetFlag(TWindow2Record::kFrozenNoSplit, frozen);
  }
  // When unfreezing, this removes the PANE, so m_known.Pane is null and the block below is
  // skipped.
  EnsurePaneRecord(frozen);
  if (TPaneRecord* pane = m_known.Pane) {
    // The splits are set together and the active pane corrected once for both.
    const std::uint16_t rowSplit = PaneWord(rows, kMaxRowIndex);
    const std::uint16_t colSplit = PaneWord(cols, kMaxColIndex);
    pane->SetWord(2, rowSplit);
    // The first visible row of the lower pane is at least the split and at least 1. For example,
    // rows 3 with a stored row of 0 gives 3, and rows 0 gives 1.
    pane->SetFirstVisibleRow(std::max(pane->FirstVisibleRow(), std::max<std::uint16_t>(rowSplit, 1)));
    pane->SetWord(0, colSplit);
    pane->SetFirstVisibleColumn(std::max(pane->FirstVisibleColumn(), std::max<std::uint16_t>(colSplit, 1)));
    pane->CorrectActivePane();
  }
}

// A split window is never frozen, so both freeze bits are cleared first. The positions are limited
// only to the 16-bit range.
void TSheet::SplitWindow(std::int32_t x, std::int32_t y) {
  if (m_known.Window2 != nullptr) {
    m_known.Window2->SetFlag(TWindow2Record::kPanesFrozen, false);
    m_known.Window2->SetFlag(TWindow2Record::kFrozenNoSplit, false);
  }
  EnsurePaneRecord(x > 0 || y > 0);
  if (TPaneRecord* pane = m_known.Pane) {
    pane->SetWord(0, PaneWord(x, 0xFFFF));
    pane->SetWord(2, PaneWord(y, 0xFFFF));
    pane->SetFirstVisibleRow(std::max<std::uint16_t>(pane->FirstVisibleRow(), 1));
    pane->SetFirstVisibleColumn(std::max<std::uint16_t>(pane->FirstVisibleColumn(), 1));
    pane->CorrectActivePane();
  }
}

void TSheet::GetFrozenPanes(std::int32_t& rows, std::int32_t& cols) const {
  rows = 0;
  cols = 0;
  // A sheet without WINDOW2 counts as frozen, so a PANE alone reports frozen panes and no split.
  const bool frozen = m_known.Window2 == nullptr || m_known.Window2->Flag(TWindow2Record::kPanesFrozen);
  if (m_known.Pane != nullptr && frozen) {
    rows = m_known.Pane->VerticalSplit();
    cols = m_known.Pane->HorizontalSplit();
  }
}

void TSheet::GetSplitWindow(std::int32_t& x, std::int32_t& y) const {
  x = 0;
  y = 0;
  // The same frozen test as GetFrozenPanes, so each pane state reports through exactly one of the
  // two getters.
  const bool frozen = m_known.Window2 == nullptr || m_known.Window2->Flag(TWindow2Record::kPanesFrozen);
  if (m_known.Pane != nullptr && !frozen) {
    x = m_known.Pane->HorizontalSplit();
    y = m_known.Pane->VerticalSplit();
  }
}

// ---- printing ----

bool TSheet::GetPrintGridLines() const { return m_known.PrintGridLines == nullptr || m_known.PrintGridLines->IsSet(); }

void TSheet::SetPrintGridLines(bool print) {
  if (m_known.PrintGridLines != nullptr) {
    m_known.PrintGridLines->Set(print);
  }
}

// Missing records fall back to the kind-specific defaults. The header and footer margins keep the
// TXlsMargins defaults when there is no SETUP.
TXlsMargins TSheet::GetMargins() const {
  const auto margin = [this](TMarginSide side, double fallback) {
    const TMarginRecord* record = m_known.Margin(side);
    return record != nullptr ? record->Margin() : fallback;
  };
  TXlsMargins margins;
  margins.Left = margin(TMarginSide::Left, kDefaultSideMargin);
  margins.Right = margin(TMarginSide::Right, kDefaultSideMargin);
  margins.Top = margin(TMarginSide::Top, kDefaultTopBottomMargin);
  margins.Bottom = margin(TMarginSide::Bottom, kDefaultTopBottomMargin);
  if (m_known.Setup != nullptr) {
    margins.Header = m_known.Setup->HeaderMargin();
    margins.Footer = m_known.Setup->FooterMargin();
  }
  return margins;
}

void TSheet::SetMargins(const TXlsMargins& margins) {
  SetMargin(TMarginSide::Left, margins.Left);
  SetMargin(TMarginSide::Right, margins.Right);
  SetMargin(TMarginSide::Top, margins.Top);
  SetMargin(TMarginSide::Bottom, margins.Bottom);
  // The header and footer margins live only in SETUP, so without it they are dropped.
  if (m_known.Setup != nullptr) {
    m_known.Setup->SetHeaderMargin(margins.Header);
    m_known.Setup->SetFooterMargin(margins.Footer);
  }
}

void TSheet::SetMargin(TMarginSide side, double inches) {
  // A reference to the slot in m_known, so storing the new record below also makes it known.
  TMarginRecord*& record = m_known.Margin(side);
  if (record == nullptr) {
    TBaseRecordList& list = MainRecords();
    std::size_t at = list.Count();
    // Scans from the end, so the new record goes right after the last margin, VCENTER or
    // DEFAULTROWHEIGHT record. With none of them present it goes at the end of the list.
    for (std::size_t i = list.Count(); i-- > 0;) {
      const TBaseRecord* item = list.Items(i);
      if (item != nullptr && std::ranges::find(kMarginNeighbours, item->Id()) != kMarginNeighbours.end()) {
        at = i + 1;
        break;
      }
    }
    // The side's index added to the LEFTMARGIN id gives the record id. For example, Bottom (3)
    // gives 0x0029.
    const auto id = static_cast<std::uint16_t>(kLeftMarginRecordId + static_cast<int>(side));
    auto created = TMarginRecord::Create(id, inches);
    // The raw pointer is taken before ownership moves into the list, and the list keeps the record
    // alive.
    record = created.get();
    list.Insert(at, std::move(created));
    return;
  }
  record->SetMargin(inches);
}

} // namespace foliant
