/*
 * Builds and edits the in-memory model of one PDF document. The constructor checks the option mix,
 * sets defaults and the font provider, then calls NewDocument. NewDocument drops all held state
 * and calls buildModel. buildModel adds catalog, outline root, information and page tree to the
 * cross-reference table in a fixed order. AddPage appends a page with its resources and content
 * stream to the single page tree and hands it to the canvas. Fonts get short names on
 * registration. TrueType family names are kept sorted for a case-insensitive binary search with a
 * one-entry cache.
 */
#include "pdf/TPdfDocument.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfFontNames.h"
#include "pdf/PdfStandardFontWidths.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfCatalog.h"
#include "pdf/TPdfDestination.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfFontLibraryProvider.h"
#include "pdf/TPdfFontTrueType.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutlineEntry.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfTrailer.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"
#include "platform/base/TextMeasurer.h"

#include <algorithm>

namespace foliant {

TPdfDocument::TPdfDocument(bool useOutlines, bool pdfA1, std::unique_ptr<TPdfEncryption> encryption)
    : m_useOutlines(useOutlines), m_pdfA1(pdfA1), m_encryption(std::move(encryption)),
      m_screenLogPixels(referenceScreenDpi() > 0 ? referenceScreenDpi() : 96) {
  // Checked before anything is built, so an invalid pair never leaves a half-made model.
  if (m_pdfA1 && m_encryption) throw EPdfInvalidOperation("PDF/A-1 not allowed when encryption is enabled");
  // The default size is set before NewDocument, so it is in place before the first AddPage.
  SetPageFormat(pfA4);
  if (m_pdfA1) m_fontOptions.UseFontFallBack = true;
  // Set before NewDocument, so the family list and fallback index exist before any text is drawn.
  SetFontProvider(&TPdfFontLibraryProvider::Instance());
  NewDocument();
}

TPdfDocument::~TPdfDocument() = default;

void TPdfDocument::NewDocument() {
  if (Saving()) throw EPdfInvalidOperation("NewDocument: a save is running");
  m_lastOutline = nullptr;
  // The canvas goes before m_fonts is cleared, so its cached font pointers never outlive the
  // fonts.
  m_canvas.reset();
  m_outlineRoot = nullptr;
  m_outlineEntries.clear();
  m_destinations.clear();
  m_bookmarks.clear();
  m_missingBookmarks.clear();
  m_trueTypeFontsByKey.clear();
  m_fonts.clear();
  m_xobjects.clear();
  m_imagesByHash.clear();
  m_metadata = nullptr;
  m_pageCount = 0;
  m_flushCandidates.clear();
  m_finishedPages.clear();
  // m_fileIdSet is left as it is, so an identifier given by SetFileIdentifier survives a new
  // document.
  m_saved = false;
  buildModel();
}

// The order of the m_xref->Add calls sets the object numbers, e.g. catalog 1, outline root 2, info
// 3, page tree 4 with outlines on. Reordering them changes every reference.
void TPdfDocument::buildModel() {
  m_xref = std::make_unique<TPdfXref>();
  m_trailer = std::make_unique<TPdfTrailer>(*m_xref);
  m_canvas = std::make_unique<TPdfCanvas>(*this);

  m_root = std::make_unique<TPdfCatalog>();
  // The dictionary is owned by the table; SetData keeps a pointer and marks it to be written at
  // the end.
  m_root->SetData(m_xref->Add(std::make_unique<TPdfDictionary>(m_xref.get())));
  m_root->Data()->AddName("Type", "Catalog");
  m_trailer->Attributes().AddReference("Root", *m_root->Data());
  m_root->SetPageLayout(plSinglePage);

  if (m_useOutlines) {
    // m_outlineEntries owns the root; m_outlineRoot is only a view into it.
    auto root = std::make_unique<TPdfOutlineRoot>(*this);
    m_outlineRoot = root.get();
    m_outlineEntries.push_back(std::move(root));
    m_root->Data()->AddReference("Outlines", *m_outlineRoot->Data());
  }

  m_info = std::make_unique<TPdfInfo>();
  m_info->SetData(m_xref->Add(std::make_unique<TPdfDictionary>(m_xref.get())));
  m_info->Data()->AddItem("Producer", std::make_unique<TPdfText>(std::string(kPdfProducer)));
  m_trailer->Attributes().AddReference("Info", *m_info->Data());
  m_info->SetCreationDate(TPdfDateTime::Now());

  auto pages = std::make_unique<TPdfDictionary>(m_xref.get());
  // Held back until the end because /Kids and /Count change with every page.
  pages->SetSaveAtTheEnd(true);
  pages->AddName("Type", "Pages");
  pages->AddItem("Kids", std::make_unique<TPdfArray>(m_xref.get()));
  pages->AddNumber("Count", 0);
  m_currentPages = m_xref->Add(std::move(pages));
  m_root->SetPages(*m_currentPages);

  if (m_pdfA1) createPdfA1Parts();
  if (m_pdfA1 || m_encryption) {
    // An identifier set earlier is kept; otherwise one is made here.
    if (!m_fileIdSet) m_fileId = makeFileIdentifier();
    attachEncryption();
  }
}

TPdfPage& TPdfDocument::AddPage() {
  if (m_currentPages == nullptr) throw EPdfInvalidOperation("AddPage");
  // A page that was never flushed keeps its content until the end; close its q levels.
  m_canvas->FinishPage();
  // The page being left is recorded so it can be written later.
  if (m_canvas->HasPage()) m_finishedPages.push_back(m_canvas->GetPage().ObjectNumber());
  auto page = std::make_unique<TPdfPage>(*this, m_defaultPageWidth, m_defaultPageHeight);
  TPdfPage* p = m_xref->Add(std::move(page));
  ++m_pageCount;
  auto* kids = m_currentPages->ValueAs<TPdfArray>("Kids");
  kids->AddReference(*p);
  // /Count mirrors the number of kids in the flat tree, e.g. 3 after the third AddPage.
  m_currentPages->AddNumber("Count", static_cast<std::int64_t>(kids->ItemCount()));

  p->AddName("Type", "Page");
  p->AddReference("Parent", *m_currentPages);
  auto resources = std::make_unique<TPdfDictionary>(m_xref.get());
  resources->AddItem("Font", std::make_unique<TPdfDictionary>(m_xref.get()));
  resources->AddItem("XObject", std::make_unique<TPdfDictionary>(m_xref.get()));
  resources->AddItem("ProcSet", TPdfArray::FromNames({"PDF", "Text", "ImageC"}));
  p->AddItem("Resources", std::move(resources));
  // The content stream is its own indirect object that the page refers to.
  p->AddReference("Contents", *m_xref->Add(std::make_unique<TPdfStream>(m_xref.get(), true)));
  // From here on, canvas output goes to this page.
  m_canvas->AttachPage(p);
  return *p;
}

void TPdfDocument::SetPageFormat(TPdfPageFormat format) {
  m_defaultPageFormat = format;
  // pfCustom keeps the current width and height.
  if (format == pfCustom) return;
  const TPdfPageSize size = PageFormatSize(format);
  m_defaultPageWidth = size.Width;
  m_defaultPageHeight = size.Height;
}

void TPdfDocument::SetPageWidthPt(int points) {
  // Zero or a negative size is rejected, and any accepted size switches the format to custom.
  if (points <= 0) throw EPdfInvalidValue("SetPageWidthPt: " + std::to_string(points));
  m_defaultPageWidth = points;
  m_defaultPageFormat = pfCustom;
}

void TPdfDocument::SetPageHeightPt(int points) {
  if (points <= 0) throw EPdfInvalidValue("SetPageHeightPt: " + std::to_string(points));
  m_defaultPageHeight = points;
  m_defaultPageFormat = pfCustom;
}

void TPdfDocument::SetUsePdf15(bool value) {
  if (Saving()) throw EPdfInvalidOperation("SetUsePdf15: a save is running");
  // PDF/A-1 is based on PDF 1.4 and forbids object and cross-reference streams.
  m_pdfVersion = value && !m_pdfA1 ? pv15 : pv14;
}

void TPdfDocument::SetFileIdentifier(const std::array<std::uint8_t, 16>& id) {
  // Rejected during a save and after it, since /ID may already be written.
  if (Saving() || m_saved) throw EPdfInvalidOperation("SetFileIdentifier: the file is being written");
  m_fileId = id;
  m_fileIdSet = true;
  // Rebuilt so the encryption uses the new identifier.
  if (m_pdfA1 || m_encryption) attachEncryption();
}

TPdfFont& TPdfDocument::RegisterFont(std::unique_ptr<TPdfFont> font) {
  if (!font) throw EPdfInvalidValue("RegisterFont: no font");
  // Named from the count before the push, so the first font is "F0" and the second "F1". Names
  // stay unique because fonts are only appended or all cleared.
  font->SetShortName("F" + std::to_string(m_fonts.size()));
  // Only non-Unicode TrueType fonts are indexed by (family index, style, charset); emplace keeps
  // the first font for a duplicate key.
  if (auto* trueType = dynamic_cast<TPdfFontTrueType*>(font.get()); trueType != nullptr && !trueType->Unicode)
    m_trueTypeFontsByKey.emplace(
        std::make_tuple(trueType->TrueTypeFontsIndex, int{trueType->Style()}, int{trueType->GetLogFont().charSet}), trueType);
  m_fonts.push_back(std::move(font));
  return *m_fonts.back();
}

TPdfFontType1& TPdfDocument::GetStandardFont(TPdfStandardFamily family, TFontStyles style) {
  // Looked up by base font name among non-TrueType fonts, so each family and style is created
  // once.
  const std::string name = TPdfFontType1::BaseFontName(family, style);
  if (auto* existing = dynamic_cast<TPdfFontType1*>(GetRegisteredNotTrueTypeFont(name))) return *existing;
  auto font = std::make_unique<TPdfFontType1>(*this, family, style, StandardFontWidths(family, style));
  return static_cast<TPdfFontType1&>(RegisterFont(std::move(font)));
}

TPdfFont* TPdfDocument::GetRegisteredNotTrueTypeFont(std::string_view name) const {
  for (const auto& f : m_fonts)
    if (!f->IsTrueType() && f->Name() == name) return f.get();
  return nullptr;
}

TPdfFontTrueType* TPdfDocument::GetRegisteredTrueTypeFont(int familyIndexPlusOne, TFontStyles style, int charSet) const {
  const auto it = m_trueTypeFontsByKey.find(std::make_tuple(familyIndexPlusOne, int{style}, charSet));
  return it != m_trueTypeFontsByKey.end() ? it->second : nullptr;
}

void TPdfDocument::SetFontProvider(TPdfFontProvider* provider) {
  m_fontProvider = provider;
  // A null provider leaves the previous family list and fallback untouched.
  if (provider != nullptr) SetTrueTypeFamilies(provider->TrueTypeFamilies());
}

void TPdfDocument::SetTrueTypeFamilies(std::vector<std::string> families) {
  // Sorted with the same case-insensitive comparison that GetTrueTypeFontIndex uses in
  // lower_bound; both must agree.
  std::sort(families.begin(), families.end(),
            [](const std::string& a, const std::string& b) { return pdffont::CompareAsciiNoCase(a, b) < 0; });
  // Drops names that differ only in case, e.g. "arial" and "Arial" become one entry. Which
  // spelling survives is not fixed, since the sort is not stable.
  families.erase(std::unique(families.begin(), families.end(),
                             [](const std::string& a, const std::string& b) { return pdffont::CompareAsciiNoCase(a, b) == 0; }),
                 families.end());
  m_trueTypeFonts = std::move(families);
  // The cached index is cleared because positions in the list have changed.
  m_lastFontName.clear();
  m_lastFontIndex = -1;
  // The fallback face: Arial Unicode MS, else the first family that calls itself Unicode.
  m_fontFallBackIndex = GetTrueTypeFontIndex("Arial Unicode MS");
  // Runs only while no fallback is found. The "Unicode" match is case-sensitive.
  for (std::size_t i = 0; m_fontFallBackIndex < 0 && i < m_trueTypeFonts.size(); ++i)
    if (m_trueTypeFonts[i].find("Unicode") != std::string::npos) m_fontFallBackIndex = static_cast<int>(i);
}

int TPdfDocument::GetTrueTypeFontIndex(std::string_view name) {
  // Only hits are cached, and an empty cache name never matches, so misses always search again.
  if (!m_lastFontName.empty() && m_lastFontName == name) return m_lastFontIndex;
  const auto it = std::lower_bound(m_trueTypeFonts.begin(), m_trueTypeFonts.end(), name,
                                   [](const std::string& a, std::string_view b) { return pdffont::CompareAsciiNoCase(a, b) < 0; });
  // -1 when the nearest entry is not the same name ignoring ASCII case.
  if (it == m_trueTypeFonts.end() || pdffont::CompareAsciiNoCase(*it, name) != 0) return -1;
  m_lastFontName = std::string(name);
  m_lastFontIndex = static_cast<int>(it - m_trueTypeFonts.begin());
  return m_lastFontIndex;
}

} // namespace foliant
