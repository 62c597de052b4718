/*
 * Rewrites BIFF8 formula tokens in place for three jobs: moving references when rows or columns
 * are inserted or deleted, pointing sheet and name references at a copied sheet, and turning
 * relative ptgRefN/ptgAreaN tokens into plain ones against a base cell. Each public function fills
 * a TWalkSettings and hands it to WalkTokens. WalkTokens runs a TTokenWalker over a private copy
 * of the byte range and writes the copy back only if the walk finishes. The walker steps from
 * token to token with TokenSize and leaves operators and constants alone. It sends ptgExp and
 * ptgTbl to CellPointerStep and each reference or name token to ReferenceStep, where a reference
 * that can no longer be kept becomes its error form.
 */
#include "xlsAdapter/formula/TokenArray.h"

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/records/FormulaRecordLists.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace foliant {
namespace {

// Settings of one walk. Pos is the first 0-based row or column affected and Count the number
// inserted (negative: deleted). Offset is a shift applied afterwards to each part that moves.
// RelativeOnly limits every move to parts whose relative bit is set.
struct TWalkSettings {
  std::int32_t RowPos = 0;
  std::int32_t RowCount = 0;
  std::int32_t RowOffset = 0;
  std::int32_t ColPos = 0;
  std::int32_t ColCount = 0;
  std::int32_t ColOffset = 0;
  bool SheetCopy = false;
  std::int32_t BaseRow = -1;  // a base cell is given when not negative
  std::int32_t BaseColumn = -1;
  bool RelativeOnly = true;
};

bool IsRefFamily(std::uint8_t id) { return id == ptgRef || id == ptgRefErr || id == ptgRef3d || id == ptgRefErr3d; }
bool IsAreaFamily(std::uint8_t id) {
  return id == ptgArea || id == ptgAreaErr || id == ptgArea3d || id == ptgAreaErr3d;
}
// Tokens handled by ReferenceStep; ptgArray is accepted here but falls through ReferenceStep
// unchanged.
bool IsReferenceStepToken(std::uint8_t id) {
  return IsRefFamily(id) || IsAreaFamily(id) || id == ptgArray || id == ptgName || id == ptgNameX || id == ptgRefN ||
         id == ptgAreaN;
}

class TTokenWalker {
public:
  TTokenWalker(std::vector<std::uint8_t>& tokens, const TWalkSettings& settings, const TSheetInfo& info)
      : m_t(tokens), m_s(settings), m_info(info) {}

  void Walk() {
    std::size_t pos = 0;
    while (pos < m_t.size()) {
      const std::uint8_t token = m_t[pos];
      // BaseTokenId strips the class bits, so one comparison covers every class of a token.
      const std::uint8_t id = BaseTokenId(token);
      if ((id >= ptgAdd && id <= ptgMissArg) || id == ptgStr || id == ptgAttr || id == ptgErr || id == ptgBool ||
          id == ptgInt || id == ptgNum || id == ptgFunc || id == ptgFuncVar || token == ptgMemFunc) {
        pos += TokenSize(m_t.data(), pos, m_t.size());
      } else if (id == ptgExp || id == ptgTbl) {
        // The size is read before the step, because the step may rewrite the token byte.
        const std::size_t size = TokenSize(m_t.data(), pos, m_t.size());
        CellPointerStep(pos);
        pos += size;
      } else if (IsReferenceStepToken(id)) {
        const std::size_t size = TokenSize(m_t.data(), pos, m_t.size());
        ReferenceStep(pos);
        pos += size;
      } else {
        // Any other token ends the walk, and WalkTokens then leaves the caller's bytes untouched.
        throw ETokenException(token);
      }
    }
  }

private:
  [[nodiscard]] std::uint16_t Word(std::size_t at) const { return GetWord(m_t, at); }
  void SetWordAt(std::size_t at, std::uint16_t value) { SetWord(m_t, at, value); }

  void ReferenceStep(std::size_t p) {
    std::uint8_t id = BaseTokenId(m_t[p]);
    if (m_s.BaseRow >= 0 && (id == ptgRefN || id == ptgAreaN)) {
      m_t[p] = static_cast<std::uint8_t>(m_t[p] - 8);  // ptgRefN -> ptgRef, ptgAreaN -> ptgArea, same class
      id = static_cast<std::uint8_t>(id - 8);
    }
    // Plain references point into the formula's own sheet; 3-D ones name their sheet through the
    // extern sheet word that GetSheet resolves.
    std::int32_t target = m_info.FormulaSheet;
    std::size_t q = p + 1;
    if (id >= ptgRef3d && id <= ptgAreaErr3d) {
      if (m_info.GetSheet) {
        target = m_info.GetSheet(Word(q));
      }
      // On a sheet copy, a reference into the copied sheet is pointed at the copy through
      // SetSheet.
      if (m_s.SheetCopy && m_info.FormulaSheet == target && m_info.SetSheet) {
        SetWordAt(q, static_cast<std::uint16_t>(m_info.SetSheet(m_info.InsSheet)));
      }
      q += 2;
    }
    if (id == ptgName || id == ptgNameX) {
      // ptgNameX carries a 2-byte word before its name index.
      RedirectName(id == ptgNameX ? q + 2 : q);
    } else if (IsRefFamily(id)) {
      RefStep(p, q, target);
    } else if (IsAreaFamily(id)) {
      AreaStep(p, q, target);
    }
  }

  // On a sheet copy, a name of the copied sheet (or a global one) is replaced by the name of
  // the same text that is local to the copy, when there is one.
  void RedirectName(std::size_t q) {
    if (m_info.Names == nullptr || !m_s.SheetCopy) {
      return;
    }
    const TNameRecordList& names = *m_info.Names;
    // The index is 1-based; 0 or an index past the list is left alone, and below, the first name
    // of the same text on InsSheet wins.
    const std::size_t index = Word(q);
    if (index == 0 || index > names.Count()) {
      return;
    }
    const TNameRecord& name = *names.Items(index - 1);
    if (name.GetNameSheet() != m_info.FormulaSheet && name.GetNameSheet() >= 0) {
      return;
    }
    const std::u16string text = name.GetName();
    for (std::size_t k = 0; k < names.Count(); ++k) {
      if (names.Items(k)->GetNameSheet() == m_info.InsSheet && names.Items(k)->GetName() == text) {
        SetWordAt(q, static_cast<std::uint16_t>(k + 1));
        return;
      }
    }
  }

  [[nodiscard]] bool Moves(std::uint16_t columnWord, std::uint16_t relativeBit) const {
    // With RelativeOnly cleared, every part moves, absolute or not.
    return !m_s.RelativeOnly || (columnWord & relativeBit) != 0;
  }

  // Offsets and the base cell for one row word and one column word.
  void OffsetCell(std::size_t p, std::size_t rowAt, std::size_t colAt) {
    const std::uint16_t columnWord = Word(colAt);
    if (Moves(columnWord, kRowRelative)) {
      // Position -1 with no block check means the offset only has to keep the value within 0..max;
      // otherwise the token becomes an error.
      AdjustRowWord(p, rowAt, m_s.RowOffset, -1, false);
    }
    if (Moves(columnWord, kColumnRelative)) {
      AdjustColByte(p, colAt, m_s.ColOffset, -1, false);
    }
    if (m_s.BaseRow >= 0) {
      if (Moves(columnWord, kRowRelative)) {
        // The sum wraps at 16 bits, so a row word of 0xFFFF plus a base row of 5 gives 4.
        SetWordAt(rowAt, static_cast<std::uint16_t>(Word(rowAt) + m_s.BaseRow));
      }
      // The column offset lives in the low byte; the flags above it stay as they are.
      if (Moves(columnWord, kColumnRelative)) {
        m_t[colAt] = static_cast<std::uint8_t>(m_t[colAt] + m_s.BaseColumn);
      }
    }
  }

  void RefStep(std::size_t p, std::size_t q, std::int32_t target) {
    if (m_info.InsSheet == target) {
      // Only references into the changed sheet follow the change. For example, with RowPos 8 and
      // RowCount -3, row 12 becomes 9, while row 9 lies in the deleted block 8..10 and the token
      // becomes an error.
      if (Word(q) >= m_s.RowPos) {
        AdjustRowWord(p, q, m_s.RowCount, m_s.RowPos, true);
      }
      if (m_t[q + 2] >= m_s.ColPos) {
        AdjustColByte(p, q + 2, m_s.ColCount, m_s.ColPos, true);
      }
    }
    OffsetCell(p, q, q + 2);
  }

  void AreaStep(std::size_t p, std::size_t q, std::int32_t target) {
    // An area holds the first row, last row, first column word and last column word, two bytes
    // each.
    const std::size_t firstRow = q, lastRow = q + 2, firstCol = q + 4, lastCol = q + 6;
    if (m_info.InsSheet == target) {
      MoveAreaAxis(p, firstRow, lastRow, TAxis::Rows);
      MoveAreaAxis(p, firstCol, lastCol, TAxis::Columns);
    }
    // Each corner gets the offsets on its own, judged by its own relative bits.
    OffsetCell(p, firstRow, firstCol);
    OffsetCell(p, lastRow, lastCol);
  }

  enum class TAxis { Rows, Columns };

  // A row is a word, a column the low byte of its column word.
  [[nodiscard]] std::int32_t Part(std::size_t at, TAxis axis) const {
    return axis == TAxis::Rows ? Word(at) : m_t[at];
  }
  void SetPart(std::size_t at, TAxis axis, std::int32_t value) {
    if (axis == TAxis::Rows) {
      SetWordAt(at, static_cast<std::uint16_t>(value));
    } else {
      m_t[at] = static_cast<std::uint8_t>(value);
    }
  }

  // One axis of an area under inserted or deleted rows (columns). A last row (column) at
  // the sheet's end stays there: whole columns (rows) keep reaching it.
  void MoveAreaAxis(std::size_t p, std::size_t firstAt, std::size_t lastAt, TAxis axis) {
    const bool rows = axis == TAxis::Rows;
    const std::int32_t pos = rows ? m_s.RowPos : m_s.ColPos;
    const std::int32_t count = rows ? m_s.RowCount : m_s.ColCount;
    const std::int32_t max = rows ? kLastRow : kLastColumn;
    if (count < 0) {
      // A deletion may shrink the area or remove it whole; removal turns the token into its error
      // form.
      if (const auto area = AreaAfterDeletion(Part(firstAt, axis), Part(lastAt, axis), pos, count, max)) {
        SetPart(firstAt, axis, area->first);
        SetPart(lastAt, axis, area->second);
      } else {
        ConvertToRefErr(p);
      }
      return;
    }
    const std::int32_t last = Part(lastAt, axis);
    const auto adjust = [&](std::size_t at) {
      if (rows) {
        AdjustRowWord(p, at, count, pos, true);
      } else {
        AdjustColByte(p, at, count, pos, true);
      }
    };
    if (Part(firstAt, axis) >= pos) {
      adjust(firstAt);
    }
    // On insertion, a part pushed past max turns the token into an error through the adjust call.
    if (last >= pos && last != max) {
      adjust(lastAt);
    }
  }

  // Rows (columns) Pos .. Pos - Count - 1 are deleted: the area shrinks towards them, or is
  // gone (nothing) when it lies inside them.
  static std::optional<std::pair<std::int32_t, std::int32_t>> AreaAfterDeletion(std::int32_t first, std::int32_t last,
                                                                                 std::int32_t pos, std::int32_t count,
                                                                                 std::int32_t max) {
    // Example with rows 5..7 deleted (pos 5, count -3): area 2..10 becomes 2..7, and area 2..6
    // becomes 2..4, because max(5-6-1, -3) is -2.
    if (first < pos) {
      if (last != max && last >= pos) {
        last += std::max(pos - last - 1, count);
      }
      return std::pair{first, last};
    }
    // Area 6..10 becomes 5..7, since its first row only moves back to pos. Area 5..7 lies inside
    // the block and is gone.
    if (pos - count <= last) {
      first += std::max(pos - first, count);
      if (last != max) {
        last += count;
      }
      return std::pair{first, last};
    }
    return std::nullopt;
  }

  void AdjustRowWord(std::size_t p, std::size_t at, std::int32_t count, std::int32_t position, bool blockCheck) {
    if (const auto moved = Moved(Word(at), count, position, kLastRow, blockCheck)) {
      SetWordAt(at, static_cast<std::uint16_t>(*moved));
    } else {
      ConvertToRefErr(p);
    }
  }

  void AdjustColByte(std::size_t p, std::size_t at, std::int32_t count, std::int32_t position, bool blockCheck) {
    if (const auto moved = Moved(m_t[at], count, position, kLastColumn, blockCheck)) {
      m_t[at] = static_cast<std::uint8_t>(*moved);
    } else {
      ConvertToRefErr(p);
    }
  }

  // The moved value, or nothing when it falls into the deleted block or out of 0..Max.
  static std::optional<std::int32_t> Moved(std::int32_t value, std::int32_t count, std::int32_t position,
                                           std::int32_t max, bool blockCheck) {
    // Values from Position to Position-Count-1 are deleted; offsets pass position -1 and no block
    // check, so only the 0..max range applies to them.
    if (blockCheck && count < 0 && position >= 0 && value >= position && value < position - count) {
      return std::nullopt;
    }
    const std::int32_t moved = value + count;
    if (moved < 0 || moved > max) {
      return std::nullopt;
    }
    return moved;
  }

  void ConvertToRefErr(std::size_t p) {
    const std::uint8_t id = BaseTokenId(m_t[p]);
    // The token byte steps to its error form. Tokens already in error form stay as they are, so a
    // second failing corner of the same area changes nothing more.
    if (id == ptgRef || id == ptgArea) {
      m_t[p] = static_cast<std::uint8_t>(m_t[p] + 6);
    } else if (id == ptgRef3d || id == ptgArea3d) {
      m_t[p] = static_cast<std::uint8_t>(m_t[p] + 2);
    } else if (id != ptgRefErr && id != ptgAreaErr && id != ptgRefErr3d && id != ptgAreaErr3d) {
      throw ETokenException(m_t[p]);
    }
  }

  // ptgExp and ptgTbl point at the cell that holds the array formula or table; they have
  // no error form, so a pointer pushed out of the sheet cannot be kept.
  void CellPointerStep(std::size_t p) {
    // Pointers move only on the sheet where the change happens, and never under a base cell or on
    // a sheet copy.
    if (m_info.FormulaSheet != m_info.InsSheet || m_s.BaseRow >= 1 || m_s.BaseColumn >= 1 || m_s.SheetCopy) {
      return;
    }
    const auto move = [&](std::size_t at, std::int32_t position, std::int32_t count, std::int32_t offset,
                          std::int32_t max) {
      // Here the column is read and written as a whole word, unlike the column bytes of
      // references.
      std::int32_t value = Word(at);
      if (value >= position) {
        const auto moved = Moved(value, count, position, max, true);
        if (!moved) {
          // A pointer with no error form cannot be kept once it lands in deleted cells or beyond
          // the sheet, so the walk throws and WalkTokens discards it.
          throw ETokenException(BaseTokenId(m_t[p]));
        }
        value = *moved;
      }
      const auto offsetValue = Moved(value, offset, -1, max, false);
      if (!offsetValue) {
        throw ETokenException(BaseTokenId(m_t[p]));
      }
      SetWordAt(at, static_cast<std::uint16_t>(*offsetValue));
    };
    move(p + 1, m_s.RowPos, m_s.RowCount, m_s.RowOffset, kLastRow);
    move(p + 3, m_s.ColPos, m_s.ColCount, m_s.ColOffset, kLastColumn);
  }

  std::vector<std::uint8_t>& m_t;
  const TWalkSettings& m_s;
  const TSheetInfo& m_info;
};

// Walks a copy of the tokens and writes it back only when the walk succeeds.
void WalkTokens(std::span<std::uint8_t> data, std::size_t start, std::size_t end, const TWalkSettings& settings,
                const TSheetInfo& info) {
  // A reversed range or one that runs past the data is refused before anything is copied.
  if (start > end || end > data.size()) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  std::vector<std::uint8_t> tokens(data.begin() + static_cast<std::ptrdiff_t>(start),
                                   data.begin() + static_cast<std::ptrdiff_t>(end));
  TTokenWalker(tokens, settings, info).Walk();
  // Reached only when Walk returns, so a throw leaves Data as it was.
  std::copy(tokens.begin(), tokens.end(), data.begin() + static_cast<std::ptrdiff_t>(start));
}

} // namespace

// Reports the offending token byte in the message and keeps it for callers.
ETokenException::ETokenException(std::uint8_t token)
    : EExcelException(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{token}}), m_token(token) {}

// Negative counts delete rows or columns. A count of zero leaves that axis in place, so only the
// offsets apply.
void AdjustTokensForInsert(std::span<std::uint8_t> data, std::size_t start, std::size_t end, std::int32_t rowPos,
                           std::int32_t rowCount, std::int32_t rowOffset, std::int32_t colPos, std::int32_t colCount,
                           std::int32_t colOffset, const TSheetInfo& sheetInfo, bool relativeOnly) {
  TWalkSettings settings;
  settings.RowPos = rowPos;
  settings.RowCount = rowCount;
  settings.RowOffset = rowOffset;
  settings.ColPos = colPos;
  settings.ColCount = colCount;
  settings.ColOffset = colOffset;
  settings.RelativeOnly = relativeOnly;
  WalkTokens(data, start, end, settings, sheetInfo);
}

// Counts and offsets stay zero, so only the sheet words of 3-D references and the name indexes
// change.
void AdjustTokensForSheetCopy(std::span<std::uint8_t> data, std::size_t start, std::size_t end,
                              const TSheetInfo& sheetInfo) {
  TWalkSettings settings;
  settings.SheetCopy = true;
  WalkTokens(data, start, end, settings, sheetInfo);
}

// Turns ptgRefN and ptgAreaN into ptgRef and ptgArea and adds the base cell to their relative
// parts, and to those of plain references too. Both sheets are 0 and the counts zero, so the
// insertion steps change nothing.
void MakeTokensAbsolute(std::span<std::uint8_t> data, std::size_t start, std::size_t end, std::int32_t baseRow,
                        std::int32_t baseColumn) {
  TWalkSettings settings;
  settings.BaseRow = baseRow;
  settings.BaseColumn = baseColumn;
  TSheetInfo none;
  none.InsSheet = 0;
  none.FormulaSheet = 0;
  WalkTokens(data, start, end, settings, none);
}

} // namespace foliant
