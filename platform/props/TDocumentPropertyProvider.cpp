/*
 * Serves document properties: the file's kind picks a reader. OOXML, ODF and PDF are read through
 * docprops with the read budget, and OLE files through the injected summary reader. Everything
 * found goes into one set, and only the wanted keys are copied out. OLE files are accepted only
 * when a reader was given.
 */
#include "platform/props/TDocumentPropertyProvider.h"

#include "platform/props/LibraryFileKinds.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TOlePropertySet.h"

namespace foliant {

TDocumentPropertyProvider::TDocumentPropertyProvider(std::shared_ptr<const IOleSummaryReader> ole)
    : m_ole(std::move(ole)) {}

bool TDocumentPropertyProvider::provides(const TPropertyKey& key) const {
  return filekind::isDocumentKey(key);
}

bool TDocumentPropertyProvider::accepts(const TPropertyFile& file) const {
  const filekind::Document kind = filekind::documentKind(file);
  // Example: an OLE file with no reader is refused, while a PDF is taken either way.
  return kind != filekind::Document::None && (kind != filekind::Document::Ole || m_ole != nullptr);
}

void TDocumentPropertyProvider::readOle(const TPropertyFile& file, TPropertySet& all) const {
  std::string summary, documentSummary;
  // This path reads the two streams through the reader without touching the budget; a failed read
  // sets nothing.
  if (!m_ole->readSummaryStreams(file.path, summary, documentSummary)) return;
  const pkey::Keys& k = pkey::keys();
  try {
    // One try covers both sets, so a throw while parsing the summary also skips the company.
    if (!summary.empty()) {
      const TOlePropertySet s = TOlePropertySet::parse(summary);
      all.set(k.title, s.value(olepid::kTitle));
      all.set(k.authors, s.value(olepid::kAuthor));
      all.set(k.comment, s.value(olepid::kComments));
      all.set(k.editingTime, s.duration(olepid::kEditTime));
      all.set(k.lastPrinted, s.value(olepid::kLastPrinted));
      all.set(k.lastSaved, s.value(olepid::kLastSaved));
      all.set(k.pageCount, s.count(olepid::kPageCount));
      all.set(k.wordCount, s.count(olepid::kWordCount));
    }
    if (!documentSummary.empty()) {
      all.set(k.company, TOlePropertySet::parse(documentSummary).value(olepid::kCompany));
    }
  } catch (const std::exception&) {
    // A damaged property set gives what was read before the damage.
  }
}

void TDocumentPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                     TPropertySet& out, TReadBudget& budget) const {
  TPropertySet all;
  switch (filekind::documentKind(file)) {
    case filekind::Document::Ooxml: docprops::readOoxml(file.path, all, budget); break;
    case filekind::Document::Odf: docprops::readOdf(file.path, all, budget); break;
    case filekind::Document::Pdf: docprops::readPdf(file.path, all, budget); break;
    case filekind::Document::Ole:
      if (m_ole) readOle(file, all);
      break;
    case filekind::Document::None: break;
  }
  // Keys that were read but not wanted are dropped; each wanted key is passed to set with whatever
  // value all holds for it.
  for (const TPropertyKey& key : wanted) out.set(key, all.value(key));
}

} // namespace foliant
