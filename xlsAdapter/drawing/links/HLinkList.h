#pragma once
// A sheet's hyperlinks (owned HLINK records), written sorted by first row and then first
// column. Links follow copied and deleted blocks of rows and columns of their sheet.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/records/HLinkRecords.h"

#include <memory>
#include <vector>

namespace foliant {

class TXlsByteSink;
struct TSheetInfo;

class THLinkList {
public:
  THLinkList() = default;
  THLinkList(const THLinkList&) = delete;
  THLinkList& operator=(const THLinkList&) = delete;

  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  [[nodiscard]] THLinkRecord* Items(std::size_t index) const { return m_items.at(index).get(); }
  void Add(std::unique_ptr<THLinkRecord> link);
  void Delete(std::size_t index);
  void Clear() { m_items.clear(); }
  // Appends copies of another list's links.
  void CopyFrom(const THLinkList& other);
  void Sort();

  void SaveToStream(TXlsByteSink& stream);
  // Only the links that overlap Range.
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range);
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) const;

  // Range is the copied block (whole rows: columns 0-255; whole columns: rows 0-65535).
  // Links move to make room for RowCount (ColCount) copies at DestRow (DestCol); the links
  // inside the block are then copied into each copy.
  void InsertAndCopyRange(const TXlsCellRange& range, std::int32_t destRow, std::int32_t destCol,
                          std::int32_t rowCount, std::int32_t colCount, const TSheetInfo& sheetInfo);
  // Range is the first deleted block, the counts the numbers of such blocks. Links inside
  // the deleted cells go; the others move up (left). A link that only begins or ends in the
  // deleted cells shrinks to the cells that stay.
  void DeleteRange(const TXlsCellRange& range, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                   std::int32_t colCount);

private:
  std::vector<std::unique_ptr<THLinkRecord>> m_items;
  bool m_sorted = true;
};

// Moves a link for RowCount (ColCount) blocks the size of Range inserted (negative:
// deleted) at Range's top row (left column), on the link's own sheet only. Rows and columns
// leaving the sheet raise "Too many entries for this kind of record (%d out of a maximum of
// %d)".
void ArrangeInsertRange(THLinkRecord& link, const TXlsCellRange& range, std::int32_t rowCount,
                        const TSheetInfo& sheetInfo, std::int32_t colCount);

} // namespace foliant
