// Direct saving: header, page-by-page flushes, and the held-back objects at the end.
#include "pdf/TPdfDocument.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfCatalog.h"
#include "pdf/TPdfFont.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutlineEntry.h"
#include "pdf/TPdfOutput.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfTrailer.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"

namespace foliant {

void TPdfDocument::SaveToStreamDirectBegin(TPdfOutput& out, std::optional<TPdfDateTime> forceModDate) {
  if (Saving()) throw EPdfInvalidOperation("SaveToStreamDirectBegin");
  // Written objects are gone from memory: a second file needs a new model.
  if (m_saved) throw EPdfInvalidOperation("SaveToStreamDirectBegin: the document was saved already");
  m_saved = true;
  m_info->SetModDate(forceModDate && !forceModDate->IsZero() ? *forceModDate : TPdfDateTime::Now());
  m_root->SaveOpenAction();
  if (m_pdfA1) fillMetadata();
  m_writer = std::make_unique<TPdfWrite>(out);
  m_writer->SetEncryption(m_encryption.get());
  writeHeader();
}

void TPdfDocument::writeHeader() {
  switch (m_pdfVersion) {
    case pv13: m_writer->Add("%PDF-1.3\n"); break;
    case pv14: m_writer->Add("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n"); break;
    case pv15: m_writer->Add("%PDF-1.5\n%\xF1\xF2\xF3\xF4\n"); break;
  }
}

void TPdfDocument::SaveToStreamDirectPageFlush() {
  if (!Saving() || !m_canvas->HasPage()) throw EPdfInvalidOperation("SaveToStreamDirectPageFlush");
  m_canvas->FinishPage();
  writeObjectsNotYetWritten(false);
  m_canvas->ContentsWritten();
  m_writer->Flush();
}

// At a page flush: the objects registered since the last flush that are not held back,
// in number order, each freed once written. At the end: every object not yet written.
void TPdfDocument::writeObjectsNotYetWritten(bool atEnd) {
  for (const std::int32_t n : m_xref->TakeRecentlyAdded()) m_flushCandidates.push_back(n);
  if (!atEnd) {
    for (const std::int32_t n : m_flushCandidates) {
      TPdfXrefEntry& e = m_xref->Item(static_cast<std::size_t>(n));
      if (e.Written() || !e.Value || e.Value->SaveAtTheEnd()) continue;
      m_xref->WriteObject(*m_writer, n, true);
    }
    m_flushCandidates.clear();
    // A page that is no longer current cannot change any more: write it now rather than
    // holding every page dictionary until the end, so memory stays flat in the page count.
    for (const std::int32_t n : m_finishedPages)
      if (!m_xref->Item(static_cast<std::size_t>(n)).Written()) m_xref->WriteObject(*m_writer, n, true);
    m_finishedPages.clear();
    return;
  }
  m_flushCandidates.clear();
  m_finishedPages.clear();
  const TPdfObject* xrefStream = m_trailer->CrossReferenceStream();
  for (std::size_t i = 1; i < m_xref->ItemCount(); ++i) {
    TPdfXrefEntry& e = m_xref->Item(i);
    if (e.Written() || (xrefStream != nullptr && e.Value.get() == xrefStream)) continue;
    m_xref->WriteObject(*m_writer, static_cast<std::int32_t>(i), false);
  }
}

void TPdfDocument::prepareHeldBackObjects() {
  if (m_outlineRoot != nullptr) m_outlineRoot->SaveTree();
  for (const auto& font : m_fonts) font->PrepareForSaving();
  if (m_pdfVersion == pv15) m_trailer->ToCrossReference(m_encryption == nullptr);
}

void TPdfDocument::SaveToStreamDirectEnd() {
  if (!Saving()) throw EPdfInvalidOperation("SaveToStreamDirectEnd");
  try {
    m_canvas->FinishPage();
    prepareHeldBackObjects();
    writeObjectsNotYetWritten(true);
    writeCrossReferenceAndTrailer();
    m_writer->Flush();
  } catch (...) {
    m_writer.reset();
    throw;
  }
  m_writer.reset();
}

void TPdfDocument::writeCrossReferenceAndTrailer() {
  m_trailer->Attributes().AddNumber("Size", static_cast<std::int64_t>(m_xref->ItemCount()));
  if (m_pdfVersion == pv15) {
    m_trailer->WriteCrossReferenceStream(*m_writer);
    return;
  }
  m_trailer->SetXrefAddress(m_writer->Position());
  m_xref->WriteTo(*m_writer);
  m_trailer->WriteTo(*m_writer);
}

void TPdfDocument::SaveWholeToStream(TPdfOutput& out, std::optional<TPdfDateTime> forceModDate) {
  (void)m_canvas->GetPage();
  SaveToStreamDirectBegin(out, forceModDate);
  SaveToStreamDirectEnd();
}

} // namespace foliant
