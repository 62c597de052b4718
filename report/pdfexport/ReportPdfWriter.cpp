/*
 * Turns a finished report into a PDF document one page at a time. TReportPdfPageWriter's
 * constructor builds the document and begins the file: it checks the options and sets the
 * information, fonts and any background picture. Each WritePage sets that page's paper size, adds
 * a page, draws the background, replays the page's metafile and flushes the page. Finish ends the
 * file. The calls must come in that order, and Finish refuses a writer that has written no page.
 * WritePdfToStream runs this sequence over a report's stored pages, and inStep turns each step's
 * failure into a ReportPdfExportError that names the step or page.
 */
#include "report/pdfexport/ReportPdfWriter.h"

#include "pdf/TPdfBitmap.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfImage.h"
#include "pdf/TPdfInfo.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/ReportPdfExportError.h"
#include "report/pdfexport/TrimBlanks.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace foliant {
namespace {

constexpr std::string_view kBackgroundName = "BackgroundImage";
constexpr double kPointsPerMm = 72 / 25.4;
// Text is stretched to the metafile's advances by word spacing; horizontal scaling only
// outside these percentages.
constexpr double kHorizontalScaleBottom = 99.0;
constexpr double kHorizontalScaleTop = 101.0;

// Runs one step of the export, giving any failure the step's name.
template <class Step>
auto inStep(const std::string& where, Step&& step) -> decltype(step()) {
  // Both std::exception and anything else come out as ReportPdfExportError, so callers catch one
  // type. A ReportPdfExportError thrown inside the step is wrapped again, with the step's name put
  // in front of its message.
  try {
    return step();
  } catch (const std::exception& e) {
    throw ReportPdfExportError("PDF export, " + where + ": " + e.what());
  } catch (...) {
    throw ReportPdfExportError("PDF export, " + where + ": unknown error");
  }
}

void checkOptions(const TReportPdfExportOptions& options) {
  // An unknown level would silently give an unprotected file.
  if (options.PdfExportEncryptionLevel > 2)
    throw ReportPdfExportError("encryption level " + std::to_string(options.PdfExportEncryptionLevel) +
                               " is not 0 (none), 1 (RC4 40 bit) or 2 (RC4 128 bit)");
  if (options.PdfExportJpegQuality < 0 || options.PdfExportJpegQuality > 100)
    throw ReportPdfExportError("JPEG quality " + std::to_string(options.PdfExportJpegQuality) + " is not 0..100");
}

// Options are checked before anything is built, so a bad encryption level or JPEG quality fails
// the first step.
std::unique_ptr<TPdfDocument> makeDocument(const TGDIPages& report, const TReportPdfExportOptions& options) {
  checkOptions(options);
  auto document = std::make_unique<TPdfDocument>(
      report.UseOutlines(), options.PdfExportPdfA1,
      TPdfEncryption::CreateForLevel(options.PdfExportEncryptionLevel, options.PdfExportUserPassword,
                                     options.PdfExportOwnerPassword, options.PdfExportPermissions));
  document->SetUsePdf15(options.PdfExportUsePdf15);
  return document;
}

void fillInformation(TPdfInfo& info, const TGDIPages& report, const TReportPdfExportOptions& options,
                     std::string_view applicationTitle) {
  // An empty value leaves its setter uncalled, so that field stays unset.
  const auto set = [&info](void (TPdfInfo::*setter)(std::string_view), std::string_view value) {
    if (!value.empty())
      (info.*setter)(value);
  };
  set(&TPdfInfo::SetTitle, TrimBlanks(report.DocumentCaption()));
  // An application option that is only blanks counts as none, so the trimmed applicationTitle
  // becomes the /Creator.
  const std::string_view application = TrimBlanks(options.PdfExportApplication);
  set(&TPdfInfo::SetCreator, application.empty() ? TrimBlanks(applicationTitle) : application);
  set(&TPdfInfo::SetAuthor, options.PdfExportAuthor);
  set(&TPdfInfo::SetSubject, options.PdfExportSubject);
  set(&TPdfInfo::SetKeywords, options.PdfExportKeywords);
}

void applyFontOptions(TPdfDocument& document, const TReportPdfExportOptions& options) {
  TPdfFontOptions& fonts = document.FontOptions();
  fonts.EmbeddedTTF = options.PdfExportEmbedFonts;
  fonts.UseUniscribe = options.PdfExportUseUniscribe;
  // PDF/A-1 needs the fallback: a character no face can draw must not vanish.
  fonts.UseFontFallBack = options.PdfExportUseFontFallback || document.PDFA1();
  document.SetForceJPEGCompression(options.PdfExportJpegQuality);
  // A face that is not installed would leave no fallback at all; keep the writer's choice.
  const std::string& fallback = options.PdfExportFallbackFontName;
  if (!fallback.empty() && document.GetTrueTypeFontIndex(fallback) >= 0)
    document.ChooseFallbackFont(fallback);
}

// The picture's 0xAARRGGBB pixels are, byte for byte on a little-endian machine, the
// blue-green-red-x rows of a top-down 32-bit bitmap.
TPdfBitmap toPdfBitmap(const Bitmap& picture) {
  static_assert(std::endian::native == std::endian::little, "pixels are copied as little-endian words");
  // The count is checked before the memcpy below, which copies pixels.size() words into a bitmap
  // sized width x height. A 10 x 10 picture must hold exactly 100 pixels.
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    throw ReportPdfExportError("the background picture holds " + std::to_string(picture.pixels.size()) +
                               " pixels, not " + std::to_string(picture.width) + " x " +
                               std::to_string(picture.height));
  TPdfBitmap bitmap(picture.width, picture.height, 32);
  bitmap.TopDown = true;
  std::memcpy(bitmap.Bits().data(), picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

void addBackground(TPdfDocument& document, const TReportPdfBackground& background) {
  // Pixels take precedence: the JPEG data is used only when no pixel picture is set.
  std::unique_ptr<TPdfImage> image = !background.Pixels.isNull()
                                         ? TPdfImage::FromBitmap(document, toPdfBitmap(background.Pixels))
                                         : TPdfImage::FromJpeg(document, background.Jpeg);
  // Registered once under kBackgroundName; each page draws it by that name.
  document.AddXObject(kBackgroundName, std::move(image));
}

void writePage(TPdfDocument& document, const TGDIPageContent& page, const std::vector<std::uint8_t>& metafile,
               bool background) {
  // An empty metafile is refused before the page size is set or a page added.
  if (metafile.empty())
    throw ReportPdfExportError("the page is still being written (the report was not ended)");
  const int width = ReportPagePoints(page.WidthPx, page.DpiX);
  const int height = ReportPagePoints(page.HeightPx, page.DpiY);
  document.SetPageWidthPt(width);
  document.SetPageHeightPt(height);
  document.AddPage();
  TPdfCanvas& canvas = document.Canvas();
  // The background goes first, stretched over the whole page, so the recorded drawing lands on top
  // of it.
  if (background)
    canvas.DrawXObject(0, 0, width, height, kBackgroundName);
  // With the canvas's factor 72 / ScreenLogPixels this maps a page pixel to 72 / dpiX points.
  canvas.RenderEnhMetafile(metafile, static_cast<double>(document.ScreenLogPixels()) / page.DpiX, 0, 0, true,
                           kHorizontalScaleBottom, kHorizontalScaleTop);
  document.SaveToStreamDirectPageFlush();
}

} // namespace

int ReportPagePoints(int pixels, int dpi) {
  if (pixels <= 0 || dpi <= 0)
    throw ReportPdfExportError("a page of " + std::to_string(pixels) + " pixels at " + std::to_string(dpi) +
                               " dpi has no paper size");
  // The millimetres as single precision, as the page was measured for the preview.
  const float mm = static_cast<float>(pixels * 25.4 / dpi);
  // For 4961 pixels at 600 dpi: 210.0023 mm times 2.8346 gives 595.28, which rounds to 595.
  return static_cast<int>(std::lround(kPointsPerMm * mm));
}

TReportPdfPageWriter::TReportPdfPageWriter(const TGDIPages& report, const TReportPdfExportOptions& options,
                                           TPdfOutput& out, std::string_view applicationTitle)
    : m_background(!options.PdfExportBackground.IsEmpty()) {
  m_document = inStep("building the document", [&] {
    std::unique_ptr<TPdfDocument> made = makeDocument(report, options);
    fillInformation(made->Info(), report, options, applicationTitle);
    applyFontOptions(*made, options);
    if (m_background)
      addBackground(*made, options.PdfExportBackground);
    return made;
  });
  // Writing to `out` begins only after the document is fully set up, so a failure while building
  // it leaves `out` untouched.
  inStep("starting the file", [&] { m_document->SaveToStreamDirectBegin(out); });
}

TReportPdfPageWriter::~TReportPdfPageWriter() = default;

void TReportPdfPageWriter::WritePage(const TGDIPageContent& page, const std::vector<std::uint8_t>& metafile,
                                     int pageCount) {
  // The count goes up before the write, so a failing page is named by its own number.
  ++m_pages;
  const std::string where =
      "page " + std::to_string(m_pages) + (pageCount > 0 ? " of " + std::to_string(pageCount) : std::string());
  inStep(where, [&] { writePage(*m_document, page, metafile, m_background); });
}

void TReportPdfPageWriter::Finish() {
  // This error is raised directly, not through inStep, so its message starts "PDF export:" without
  // a step name.
  if (m_pages == 0)
    throw ReportPdfExportError("PDF export: the report has no pages");
  inStep("finishing the file", [&] { m_document->SaveToStreamDirectEnd(); });
}

void WritePdfToStream(TGDIPages& report, const TReportPdfExportOptions& options, TPdfOutput& out,
                      std::string_view applicationTitle, const std::function<void(int page, int pageCount)>& pageWritten) {
  const int pages = report.PageCount();
  // Checked before the writer is built, so an empty report starts no file.
  if (pages == 0)
    throw ReportPdfExportError("PDF export: the report has no pages");
  TReportPdfPageWriter writer(report, options, out, applicationTitle);
  for (int i = 0; i < pages; ++i) {
    // Each page's metafile is loaded only for its own write and is freed after it, so one unpacked
    // page is held at a time.
    writer.WritePage(report.Page(i), report.LoadPageMetafile(i), pages);
    if (pageWritten)
      pageWritten(i + 1, pages);
  }
  writer.Finish();
}

} // namespace foliant
