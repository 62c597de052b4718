#pragma once
// Document properties: OLE summary property sets (through an IOleSummaryReader), OOXML
// docProps/core.xml and docProps/app.xml, ODF meta.xml, and the PDF information
// dictionary. The kind of document is chosen by MIME type (from the name).

#include <memory>

#include "platform/props/IOleSummaryReader.h"
#include "platform/props/IPropertyProvider.h"

namespace foliant {

class TDocumentPropertyProvider : public IPropertyProvider {
public:
  // Without an OLE reader, compound-file documents give no document values.
  explicit TDocumentPropertyProvider(std::shared_ptr<const IOleSummaryReader> ole = nullptr);

  [[nodiscard]] std::string_view name() const override { return "documents"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile& file) const override;
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;

private:
  void readOle(const TPropertyFile& file, TPropertySet& all) const;
  std::shared_ptr<const IOleSummaryReader> m_ole;
};

// Readers of one document kind each; each fills every document key it finds.
namespace docprops {
void readOoxml(const std::string& path, TPropertySet& out, TReadBudget& budget);
void readOdf(const std::string& path, TPropertySet& out, TReadBudget& budget);
void readPdf(const std::string& path, TPropertySet& out, TReadBudget& budget);
// Said by a process that is ended at each read's deadline (the property helper): there the PDF
// library, which cannot be stopped, reads any PDF through a bounded stream over the opened
// file; elsewhere it reads only a copy that a cheap look finds quick to open.
void setReadsEndedAtDeadline(bool ended);
// "2024-01-02T03:04:05Z", with optional fraction and offset; without a zone, local time.
[[nodiscard]] TPropertyValue isoDateTime(std::string_view text);
// ISO 8601 duration "PT1H2M3S" (ODF editing time) as "hh:mm:ss".
[[nodiscard]] TPropertyValue isoDuration(std::string_view text);
} // namespace docprops

} // namespace foliant
