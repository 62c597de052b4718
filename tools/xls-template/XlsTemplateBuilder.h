#pragma once
// Builds the empty-workbook template (resource "VUZOVIDIVAVUDEDO") from its published
// layout: a version-3 compound file of 13,824 bytes with a "Workbook" stream (one empty
// worksheet "Sheet1") and our own summary property sets with fixed timestamps.

#include <cstdint>
#include <vector>

namespace foliant::xlstemplate {

// The workbook stream's records (1,704 bytes, before padding).
[[nodiscard]] std::vector<std::uint8_t> BuildWorkbookRecords();
// The "\005SummaryInformation" and "\005DocumentSummaryInformation" property sets.
[[nodiscard]] std::vector<std::uint8_t> BuildSummaryInformation();
[[nodiscard]] std::vector<std::uint8_t> BuildDocumentSummaryInformation();
// The whole container.
[[nodiscard]] std::vector<std::uint8_t> BuildTemplateContainer();

} // namespace foliant::xlstemplate
