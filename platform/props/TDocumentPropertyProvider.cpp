#include "platform/props/TDocumentPropertyProvider.h"

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TOlePropertySet.h"

namespace foliant {
namespace {

enum class DocKind { None, Ole, Ooxml, Odf, Pdf };

DocKind kindOf(const std::string& mime) {
  if (mime == "application/pdf") return DocKind::Pdf;
  if (mime.starts_with("application/vnd.openxmlformats-officedocument.")) return DocKind::Ooxml;
  if (mime.starts_with("application/vnd.oasis.opendocument.")) return DocKind::Odf;
  if (mime == "application/msword" || mime == "application/vnd.ms-excel" || mime == "application/vnd.ms-powerpoint" ||
      mime == "application/vnd.visio" || mime == "application/x-msi" || mime == "application/x-ole-storage" ||
      mime == "application/vnd.ms-publisher" || mime == "application/vnd.ms-word.template.macroenabled.12") {
    return DocKind::Ole;
  }
  return DocKind::None;
}

} // namespace

TDocumentPropertyProvider::TDocumentPropertyProvider(std::shared_ptr<const IOleSummaryReader> ole)
    : m_ole(std::move(ole)) {}

bool TDocumentPropertyProvider::provides(const TPropertyKey& key) const {
  const pkey::Keys& k = pkey::keys();
  return key == k.title || key == k.authors || key == k.comment || key == k.pageCount || key == k.wordCount ||
         key == k.editingTime || key == k.lastSaved || key == k.lastPrinted || key == k.company;
}

bool TDocumentPropertyProvider::accepts(const TPropertyFile& file) const {
  const DocKind kind = kindOf(file.mimeType);
  return file.isRegular() && kind != DocKind::None && (kind != DocKind::Ole || m_ole != nullptr);
}

void TDocumentPropertyProvider::readOle(const TPropertyFile& file, TPropertySet& all) const {
  std::string summary, documentSummary;
  if (!m_ole->readSummaryStreams(file.path, summary, documentSummary)) return;
  const pkey::Keys& k = pkey::keys();
  try {
    if (!summary.empty()) {
      const TOlePropertySet s = TOlePropertySet::parse(summary);
      all.set(k.title, s.value(olepid::kTitle));
      all.set(k.authors, s.value(olepid::kAuthor));
      all.set(k.comment, s.value(olepid::kComments));
      all.set(k.editingTime, s.duration(olepid::kEditTime));
      all.set(k.lastPrinted, s.value(olepid::kLastPrinted));
      all.set(k.lastSaved, s.value(olepid::kLastSaved));
      all.set(k.pageCount, s.value(olepid::kPageCount));
      all.set(k.wordCount, s.value(olepid::kWordCount));
    }
    if (!documentSummary.empty()) {
      all.set(k.company, TOlePropertySet::parse(documentSummary).value(olepid::kCompany));
    }
  } catch (const std::exception&) {
    // A damaged property set gives what was read before the damage.
  }
}

void TDocumentPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                     TPropertySet& out) const {
  TPropertySet all;
  switch (kindOf(file.mimeType)) {
    case DocKind::Ooxml: docprops::readOoxml(file.path, all); break;
    case DocKind::Odf: docprops::readOdf(file.path, all); break;
    case DocKind::Pdf: docprops::readPdf(file.path, all); break;
    case DocKind::Ole:
      if (m_ole) readOle(file, all);
      break;
    case DocKind::None: break;
  }
  for (const TPropertyKey& key : wanted) out.set(key, all.value(key));
}

} // namespace foliant
