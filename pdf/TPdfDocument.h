#pragma once
// One PDF document, from its empty model to the saved file.
//
// Typical use, page by page with flat memory:
//   TPdfDocument doc;                              // outlines on, PDF 1.4, no encryption
//   doc.Info().SetTitle("Report");
//   AtomicFileWriter file(path); TPdfFileOutput out(file);
//   doc.SaveToStreamDirectBegin(out);
//   for (each page) { doc.AddPage(); draw on doc.Canvas(); doc.SaveToStreamDirectPageFlush(); }
//   doc.SaveToStreamDirectEnd();
//   file.commit();
// Each flush writes the page's content stream and the images registered since the last
// flush, then frees them; the page tree, pages, fonts, outlines, information and catalog
// are written at the end.

#include "pdf/PdfDate.h"
#include "pdf/PdfGeometry.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfFontType1.h"
#include "pdf/TPdfPageFormat.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace foliant {

class TPdfBitmap;
class TPdfCanvas;
class TPdfCatalog;
class TPdfDestination;
class TPdfDictionary;
class TPdfFont;
class TPdfFontProvider;
class TPdfFontTrueType;
class TPdfInfo;
class TPdfOutlineEntry;
class TPdfOutlineRoot;
class TPdfOutput;
class TPdfPage;
class TPdfStream;
class TPdfTrailer;
class TPdfWrite;
class TPdfXObject;
class TPdfXref;

// The PDF version written: index 0 "1.3", 1 "1.4" (the default), 2 "1.5" (object streams
// and a cross-reference stream).
enum TPdfVersion : std::uint8_t { pv13 = 0, pv14 = 1, pv15 = 2 };

// A registered external object, known by name after its data have been written.
struct TPdfXObjectEntry {
  std::string Name;
  std::int32_t ObjectNumber = 0;
};

// Options of the font module (embedding, replacement, fallback); the document only holds
// them. Two things hold whatever they say, since a file is unreadable elsewhere without
// them: right-to-left and complex-script text is always shaped, and every face that draws
// text outside code page 1252 is embedded (a subset).
struct TPdfFontOptions {
  // Every TrueType face embedded, not only those drawing Unicode text.
  bool EmbeddedTTF = false;
  bool EmbeddedWholeTTF = false;
  // Families EmbeddedTTF leaves out.
  std::vector<std::string> EmbeddedTTFIgnore;
  // Kept for callers; complex-script and right-to-left text is shaped either way.
  bool UseUniscribe = false;
  bool StandardFontsReplace = false;
  bool UseFontFallBack = true;
};

class TPdfDocument {
public:
  // `encryption`: nullptr for none. PDF/A-1 with encryption raises EPdfInvalidOperation
  // "PDF/A-1 not allowed when encryption is enabled".
  explicit TPdfDocument(bool useOutlines = true, bool pdfA1 = false,
                        std::unique_ptr<TPdfEncryption> encryption = nullptr);
  virtual ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // Discards the model and builds a new empty one (catalog 1, outline root 2, info 3,
  // page tree 4 with outlines on).
  void NewDocument();

  // --- pages ---
  // A new page of the default size, attached to the canvas.
  TPdfPage& AddPage();
  void SetPageFormat(TPdfPageFormat format);
  void SetPageWidthPt(int points);
  void SetPageHeightPt(int points);
  [[nodiscard]] TPdfPageFormat DefaultPageFormat() const { return m_defaultPageFormat; }
  [[nodiscard]] int DefaultPageWidth() const { return m_defaultPageWidth; }
  [[nodiscard]] int DefaultPageHeight() const { return m_defaultPageHeight; }
  [[nodiscard]] std::size_t PageCount() const { return m_pageCount; }

  [[nodiscard]] TPdfCanvas& Canvas() { return *m_canvas; }
  [[nodiscard]] TPdfInfo& Info() { return *m_info; }
  [[nodiscard]] TPdfCatalog& Root() { return *m_root; }
  [[nodiscard]] TPdfXref& Xref() { return *m_xref; }
  [[nodiscard]] TPdfTrailer& Trailer() { return *m_trailer; }
  [[nodiscard]] int ScreenLogPixels() const { return m_screenLogPixels; }

  // --- saving (direct, page by page) ---
  // Starts writing to `out`; /ModDate is `forceModDate` or now. Raises
  // "SaveToStreamDirectBegin" when a save is running.
  void SaveToStreamDirectBegin(TPdfOutput& out, std::optional<TPdfDateTime> forceModDate = std::nullopt);
  // Writes what the current page added (its content, new images) and frees it.
  void SaveToStreamDirectPageFlush();
  // Writes everything held back, the cross-reference section and the trailer.
  void SaveToStreamDirectEnd();
  // Begin and End in one call, for a document whose pages are all built already.
  virtual void SaveWholeToStream(TPdfOutput& out, std::optional<TPdfDateTime> forceModDate = std::nullopt);
  [[nodiscard]] bool Saving() const { return m_writer != nullptr; }

  // --- options ---
  void SetUsePdf15(bool value);
  [[nodiscard]] TPdfVersion PdfVersion() const { return m_pdfVersion; }
  [[nodiscard]] bool PDFA1() const { return m_pdfA1; }
  [[nodiscard]] bool UseOutlines() const { return m_useOutlines; }
  [[nodiscard]] const TPdfEncryption* Encryption() const { return m_encryption.get(); }
  // JPEG quality for every new bitmap (1..100), 0 = off.
  void SetForceJPEGCompression(int quality) { m_forceJpegQuality = quality; }
  [[nodiscard]] int ForceJPEGCompression() const { return m_forceJpegQuality; }
  void SetForceNoBitmapReuse(bool value) { m_forceNoBitmapReuse = value; }
  [[nodiscard]] bool ForceNoBitmapReuse() const { return m_forceNoBitmapReuse; }
  [[nodiscard]] TPdfFontOptions& FontOptions() { return m_fontOptions; }
  // The file identifier written in /ID (with encryption or PDF/A-1); random unless set.
  // Setting it before the first page keeps output reproducible.
  void SetFileIdentifier(const std::array<std::uint8_t, 16>& id);
  [[nodiscard]] const std::array<std::uint8_t, 16>& FileIdentifier() const { return m_fileId; }

  // --- fonts ---
  // Takes a new font, names it "F" + its index, and returns it.
  TPdfFont& RegisterFont(std::unique_ptr<TPdfFont> font);
  [[nodiscard]] const std::vector<std::unique_ptr<TPdfFont>>& Fonts() const { return m_fonts; }
  // The standard Type1 font of a family and style, created on first use.
  TPdfFontType1& GetStandardFont(TPdfStandardFamily family, TFontStyles style);
  // A registered font that is not TrueType, by base font name; nullptr when none.
  [[nodiscard]] TPdfFont* GetRegisteredNotTrueTypeFont(std::string_view name) const;
  // The registered WinAnsi TrueType font of a family (index + 1 in TrueTypeFonts()), style
  // (bold and italic bits) and character set; nullptr when none.
  [[nodiscard]] TPdfFontTrueType* GetRegisteredTrueTypeFont(int familyIndexPlusOne, TFontStyles style, int charSet) const;
  // Where fonts for face names come from; the installed TrueType families by default
  // (TPdfFontLibraryProvider). Setting a provider reads its family list; nullptr leaves
  // only the standard Type1 fonts.
  void SetFontProvider(TPdfFontProvider* provider);
  [[nodiscard]] TPdfFontProvider* FontProvider() const { return m_fontProvider; }
  // The installed TrueType family names (UTF-8), kept sorted ASCII case-insensitively; also
  // picks the fallback face ("Arial Unicode MS", else the first family containing "Unicode").
  void SetTrueTypeFamilies(std::vector<std::string> families);
  [[nodiscard]] const std::vector<std::string>& TrueTypeFonts() const { return m_trueTypeFonts; }
  // Index of a family (ASCII case-insensitive), -1 when absent; the last hit is cached.
  int GetTrueTypeFontIndex(std::string_view name);
  void ChooseFallbackFont(std::string_view name) { m_fontFallBackIndex = GetTrueTypeFontIndex(name); }
  [[nodiscard]] int FontFallBackIndex() const { return m_fontFallBackIndex; }

  // --- external objects and the image cache ---
  // Registers `xobject` under `name`; a taken name raises "AddXObject: dup name <name>",
  // an object that is not an XObject with a /Subtype "AddXObject: invalid TPdfImage <name>".
  // The object is written (and freed) by the next page flush.
  TPdfXObject& AddXObject(std::string_view name, std::unique_ptr<TPdfXObject> xobject);
  [[nodiscard]] const TPdfXObjectEntry* GetXObject(std::string_view name) const;
  [[nodiscard]] std::size_t XObjectCount() const { return m_xobjects.size(); }
  // The name of an image made by the cache from an equal bitmap (hash and size), else empty.
  [[nodiscard]] std::string GetXObjectImageName(const std::array<std::uint8_t, 16>& hash, int width, int height) const;
  // Stores `bitmap` once ("PdfImg0", "PdfImg1", ...) and reuses it for equal bitmaps;
  // draws it into `destBox` (points) when given, through `clipBox` when given. Returns the name.
  std::string CachedImageXObject(const TPdfBitmap& bitmap, const std::optional<TPdfBox>& destBox = std::nullopt,
                                 const std::optional<TPdfBox>& clipBox = std::nullopt);

  // --- outlines, destinations, links ---
  [[nodiscard]] TPdfOutlineRoot* OutlineRoot() const { return m_outlineRoot; }
  // An entry below the last one when `level` is deeper, else beside or above it; the
  // entry opens the current page at `topPosition` (points from the bottom). nullptr when
  // outlines are off.
  TPdfOutlineEntry* AddOutlineItem(std::string_view title, int level, double topPosition);
  // A bookmark: `name` marks the current page at `topPosition`. An empty or taken name
  // raises "Duplicated or void bookmark name "<name>"". Links waiting for it get it.
  void AddNamedDestination(double topPosition, std::string_view name);
  // A link over `rect` to the bookmark `name`, now or once it is created.
  TPdfDictionary& AddLinkAnnotation(const TPdfRect& rect, std::string_view name);
  // An annotation of subtype index 0..12 ("Text", "Link", ...) on the current page.
  TPdfDictionary& CreateAnnotation(int subtype, const TPdfRect& rect);
  TPdfDestination* CreateDestination();
  TPdfOutlineEntry* CreateOutlineEntry(TPdfOutlineEntry* parent);

private:
  void buildModel();
  void createPdfA1Parts();
  void fillMetadata();
  void writeHeader();
  void writeObjectsNotYetWritten(bool atEnd);
  void writeCrossReferenceAndTrailer();
  void prepareHeldBackObjects();
  std::array<std::uint8_t, 16> makeFileIdentifier() const;
  void attachEncryption();

  bool m_useOutlines;
  bool m_pdfA1;
  std::unique_ptr<TPdfEncryption> m_encryption;
  TPdfVersion m_pdfVersion = pv14;
  int m_screenLogPixels;

  std::unique_ptr<TPdfXref> m_xref;
  std::unique_ptr<TPdfTrailer> m_trailer;
  std::unique_ptr<TPdfCatalog> m_root;
  std::unique_ptr<TPdfInfo> m_info;
  std::unique_ptr<TPdfCanvas> m_canvas;
  TPdfDictionary* m_currentPages = nullptr;
  TPdfStream* m_metadata = nullptr;
  std::size_t m_pageCount = 0;

  std::vector<std::unique_ptr<TPdfFont>> m_fonts;
  std::map<std::tuple<int, int, int>, TPdfFontTrueType*> m_trueTypeFontsByKey;
  TPdfFontProvider* m_fontProvider = nullptr;
  TPdfFontOptions m_fontOptions;
  std::vector<std::string> m_trueTypeFonts;
  std::string m_lastFontName;
  int m_lastFontIndex = -1;
  int m_fontFallBackIndex = -1;

  std::unordered_map<std::string, TPdfXObjectEntry> m_xobjects;
  std::map<std::array<std::uint8_t, 24>, std::string> m_imagesByHash;  // hash + width + height
  int m_forceJpegQuality = 0;
  bool m_forceNoBitmapReuse = false;

  TPdfOutlineRoot* m_outlineRoot = nullptr;
  TPdfOutlineEntry* m_lastOutline = nullptr;
  std::vector<std::unique_ptr<TPdfOutlineEntry>> m_outlineEntries;
  std::vector<std::unique_ptr<TPdfDestination>> m_destinations;
  std::unordered_map<std::string, TPdfDestination*> m_bookmarks;
  std::unordered_map<std::string, std::vector<TPdfDictionary*>> m_missingBookmarks;

  TPdfPageFormat m_defaultPageFormat = pfA4;
  int m_defaultPageWidth = 595;
  int m_defaultPageHeight = 842;

  std::array<std::uint8_t, 16> m_fileId{};
  bool m_fileIdSet = false;
  std::unique_ptr<TPdfWrite> m_writer;
  bool m_saved = false;
  std::vector<std::int32_t> m_flushCandidates;
  std::vector<std::int32_t> m_finishedPages;  // pages no longer current, not yet written
};

} // namespace foliant
