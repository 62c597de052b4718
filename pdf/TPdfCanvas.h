#pragma once
// The page canvas: writes the operators of a page's content stream.
//
// The document owns one canvas and attaches it to each page it adds. Besides the plain
// operators it converts metafile logical coordinates to points (the mapping, world
// transform, device scale and offsets are set by the metafile renderer), selects fonts
// on the page and keeps the graphics state it has written, saved and restored with q/Q,
// so that cached text and pen values are right again after every Q.

#include "pdf/PdfGeometry.h"
#include "platform/base/Color.h"
#include "platform/base/FontSpec.h"
#include "platform/gfx/LogFont.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TPdfDocument;
class TPdfDictionary;
class TPdfFont;
class TPdfPage;
class TPdfStream;
class TPdfWrite;

// What the canvas has written into the graphics state. Text values live in the page
// (TPdfPage), the pen and fill values here; both are saved by GSave and restored by GRestore.
struct TPdfCanvasState {
  TPdfFont* Font = nullptr;
  double FontSize = 0;
  double WordSpace = 0;
  double HorizontalScaling = 100;
  std::optional<TColor> FillColor;
  std::optional<TColor> StrokeColor;
  std::optional<double> LineWidth;
};

// The metafile device mapping (window and viewport extents and origins) and map mode.
struct TPdfDeviceMapping {
  std::int32_t WindowExtX = 1, WindowExtY = 1;
  std::int32_t ViewportExtX = 1, ViewportExtY = 1;
  std::int32_t WindowOrgX = 0, WindowOrgY = 0;
  std::int32_t ViewportOrgX = 0, ViewportOrgY = 0;
  int MapMode = 1;
};

class TPdfCanvas {
public:
  explicit TPdfCanvas(TPdfDocument& doc);
  virtual ~TPdfCanvas() = default;

  // Re-targets the canvas to `page`: its content stream, font resources and height.
  virtual void AttachPage(TPdfPage* page);
  [[nodiscard]] bool HasPage() const { return m_page != nullptr; }
  // The attached page, else EPdfInvalidOperation "GetPage".
  [[nodiscard]] TPdfPage& GetPage() const;
  // The writer of the page's content stream. Without a page "GetPage"; after the page
  // was flushed to the file, EPdfInvalidOperation (its content is gone).
  [[nodiscard]] TPdfWrite& Contents();
  [[nodiscard]] TPdfDocument& Doc() const { return m_doc; }
  [[nodiscard]] double PageHeight() const { return m_pageHeight; }

  // Called by the document: closes q levels left open, then forgets the content stream
  // once it is written.
  void FinishPage();
  void ContentsWritten();

  // The values written so far on the page, as restored by the last Q.
  [[nodiscard]] TPdfCanvasState State() const;
  [[nodiscard]] std::size_t SavedStateCount() const { return m_saved.size(); }

  // --- operators (drawing without an attached page writes nothing) ---
  void GSave();
  // Q; restores the text and pen state saved by the matching q. A Q without q raises
  // EPdfInvalidOperation: it would make the content stream invalid.
  void GRestore();
  void ConcatToCTM(double a, double b, double c, double d, double e, double f, int decimals = 6);
  void SetDash(std::span<const int> dashes, int phase);
  void SetLineWidth(double width);
  void SetMiterLimit(double limit);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveToC(double x1, double y1, double x2, double y2, double x3, double y3);
  void Rectangle(double x, double y, double width, double height);
  void ClosePath();
  void NewPath();
  void Stroke();
  void Fill();
  void EoFill();
  void FillStroke();
  void EoFillStroke();
  void Clip();
  void SetRGBFillColor(TColor color);
  void SetRGBStrokeColor(TColor color);

  // --- shapes ---
  void Ellipse(double x, double y, double width, double height);
  void RoundRect(double x1, double y1, double x2, double y2, double cx, double cy);
  // A single pixel: a 0.01 x 0.01 rectangle at the converted point.
  void PointI(int x, int y);

  // --- text ---
  void BeginText();
  void EndText();
  void MoveTextPoint(double x, double y);
  void SetTextMatrix(double a, double b, double c, double d, double x, double y);
  void MoveToNextLine();
  // Tw, only when it differs from the page's current value; negative raises "SetWordSpace".
  void SetWordSpace(double width);
  // Tz, clamped to 10..300, only when it differs from the page's current value.
  void SetHorizontalScaling(double percent);
  // "/name size Tf" as given.
  void SetFontAndSize(std::string_view resourceName, double size);
  // Selects `font` on the page: adds it to the page's font resources and writes Tf,
  // unless it is already the page font at that size. nullptr does nothing.
  void SetPDFFont(TPdfFont* font, double size);
  // The font for a face name and style (Style bits as TFontStyles), through the document's
  // font provider, or the standard Type1 font of that name without one; selected on the
  // page at `size` when chosen by name (familyIndex < 0).
  // With the document's standard-font replacement on, Arial, Times New Roman and Courier New
  // (and Helvetica, Times, Courier) are the standard Type1 fonts.
  TPdfFont* SetFont(std::string_view name, double size, TFontStyles style = 0, int charSet = -1,
                    int familyIndex = -1, bool fixedWidth = false);
  // The font of a metafile's logical font (face name, weight, italic, character set and
  // pitch), selected on the page at `size` points; fonts are looked up once per logical font.
  TPdfFont* SetFontFromLogFont(const LogFont& logFont, double size);
  // Shows text with the page font; without a selected font EPdfInvalidOperation.
  void ShowText(std::u16string_view text, bool nextLine = false);
  void ShowTextUtf8(std::string_view text, bool nextLine = false);
  void ShowGlyphs(std::span<const std::uint16_t> glyphs);
  // Width in points of `text` at the page font and size (0 without a font).
  [[nodiscard]] double TextWidth(std::u16string_view text) const;

  // --- external objects ---
  // Adds the named XObject to the page's resources; unknown names raise
  // "DrawXObject: unknown <name>".
  void PrepareXObject(std::string_view name);
  void ExecuteXObject(std::string_view name);
  void DrawXObject(double x, double y, double width, double height, std::string_view name);
  void DrawXObjectClipped(double x, double y, double width, double height, double clipX, double clipY,
                          double clipWidth, double clipHeight, std::string_view name);

  // --- metafile coordinates to points ---
  double FactorX;
  double FactorY;
  double OffsetX = 0;
  double OffsetY = 0;
  double WorldFactorX = 1;
  double WorldFactorY = 1;
  double WorldOffsetX = 0;
  double WorldOffsetY = 0;
  double DevScale = 1;
  TPdfDeviceMapping Mapping;
  bool RightToLeft = false;
  bool TextJustification = true;
  double HorizontalScaleBottom = 99.0;
  double HorizontalScaleTop = 101.0;

  [[nodiscard]] bool PathMode() const { return m_pathMode; }
  void SetPathMode(bool on) { m_pathMode = on; }

  // Path capture: from BeginPathCapture on, the path construction operators (m, l, c, re,
  // h and the shapes built on them) are held back instead of written, so that colours can
  // still be set before the path is painted (PDF allows no other operator inside a path).
  // WriteCapturedPath writes what was held and ends the capture; DiscardCapturedPath drops it.
  void BeginPathCapture();
  [[nodiscard]] bool CapturingPath() const { return m_capture != nullptr; }
  void WriteCapturedPath();
  void DiscardCapturedPath();

  // Renders an enhanced metafile (one report page) on the current page: `scale` maps its
  // device pixels through the canvas factor (the export passes ScreenLogPixels / dpiX, so
  // that a pixel becomes 72 / dpiX points), offsets in points. Text is stretched to the
  // metafile's advances by word spacing when `textJustification` allows it, else by
  // horizontal scaling outside the given percentages. Page-reference comments become
  // outline entries, named destinations and link annotations. A damaged metafile raises
  // EmfFormatError, a state stack used beyond its 32 levels EPdfInvalidOperation.
  void RenderEnhMetafile(std::span<const std::uint8_t> metafile, double scale, double xOffset = 0,
                         double yOffset = 0, bool textJustification = true, double horizontalScaleBottom = 99.0,
                         double horizontalScaleTop = 101.0);

  [[nodiscard]] double I2X(double x) const;
  [[nodiscard]] double I2Y(double y) const;
  void MoveToI(int x, int y);
  void LineToI(int x, int y);
  void CurveToCI(int x1, int y1, int x2, int y2, int x3, int y3);
  void MoveToS(double x, double y);
  void LineToS(double x, double y);
  void RoundRectI(const TPdfIntRect& r, int cx, int cy);
  // The rectangle in points with Left <= Right and Bottom <= Top (PDF orientation).
  [[nodiscard]] TPdfRect RectI(const TPdfIntRect& r) const;
  // The same as a box: lower-left corner, width and height.
  [[nodiscard]] TPdfBox BoxI(const TPdfIntRect& r) const;
  static TPdfIntRect NormalizeRect(const TPdfIntRect& r);
  static TPdfRect NormalizeRect(const TPdfRect& r);

private:
  // The content writer, nullptr when no page is attached.
  TPdfWrite* writer();
  // Where path construction goes: the capture while capturing, else the content.
  TPdfWrite* pathWriter();
  void pathOp(std::initializer_list<double> operands, std::string_view op);
  void op(std::string_view text);
  // Each operand as a real followed by a blank, then the operator.
  void numbersOp(std::initializer_list<double> operands, std::string_view op);
  [[nodiscard]] double mappedX(double x) const;
  [[nodiscard]] double mappedY(double y) const;

  TPdfDocument& m_doc;
  TPdfPage* m_page = nullptr;
  TPdfStream* m_contents = nullptr;
  bool m_contentsWritten = false;
  TPdfDictionary* m_pageFontList = nullptr;
  double m_pageHeight = 0;
  bool m_pathMode = false;
  std::optional<TColor> m_fillColor;
  std::optional<TColor> m_strokeColor;
  std::optional<double> m_lineWidth;
  std::vector<TPdfCanvasState> m_saved;
  std::unordered_map<std::string, TPdfFont*> m_fontsByLogFont;
  std::optional<LogFont> m_lastLogFont;
  TPdfFont* m_lastLogFontResult = nullptr;
  std::unique_ptr<TPdfWrite> m_capture;
};

} // namespace foliant
