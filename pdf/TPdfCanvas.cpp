/*
 * Writes content-stream operators for the page that is currently attached and mirrors what it has
 * written. writer() gates every operator. With no page it returns nullptr and drawing does
 * nothing, and once the page's content has been flushed it throws. GSave and GRestore keep a stack
 * of TPdfCanvasState in step with q/Q, and the fill, stroke and line-width caches are updated only
 * when an operator was actually written. Path construction can go to a capture buffer instead of
 * the content. The document calls AttachPage, then draws, then FinishPage to close any open q
 * levels, and ContentsWritten after flushing.
 */
#include "pdf/TPdfCanvas.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfWrite.h"

namespace foliant {

TPdfCanvas::TPdfCanvas(TPdfDocument& doc)
    : FactorX(72.0 / doc.ScreenLogPixels()), FactorY(72.0 / doc.ScreenLogPixels()), m_doc(doc) {}

// A null page detaches the canvas. All per-page state, the q stack and any capture are reset, so
// nothing leaks from one page to the next.
void TPdfCanvas::AttachPage(TPdfPage* page) {
  m_page = page;
  m_contents = page != nullptr ? page->ValueAs<TPdfStream>("Contents") : nullptr;
  m_contentsWritten = false;
  m_pageFontList = page != nullptr ? page->GetResources("Font") : nullptr;
  m_pageHeight = page != nullptr ? page->PageHeightPt() : 0;
  FactorX = FactorY = 72.0 / m_doc.ScreenLogPixels();
  m_pathMode = false;
  m_fillColor.reset();
  m_strokeColor.reset();
  m_lineWidth.reset();
  m_saved.clear();
  m_capture.reset();
}

TPdfPage& TPdfCanvas::GetPage() const {
  if (m_page == nullptr) throw EPdfInvalidOperation("GetPage");
  return *m_page;
}

TPdfWrite& TPdfCanvas::Contents() {
  TPdfWrite* w = writer();
  // writer() returns nullptr only when no page is attached, so this case reports "GetPage".
  if (w == nullptr) throw EPdfInvalidOperation("GetPage");
  return *w;
}

TPdfWrite* TPdfCanvas::writer() {
  if (m_page == nullptr) return nullptr;
  // Content that has already been flushed cannot be added to, so this case throws instead of
  // failing silently.
  if (m_contentsWritten || m_contents == nullptr)
    throw EPdfInvalidOperation("the page's content was already written to the file");
  return &m_contents->Writer();
}

void TPdfCanvas::op(std::string_view text) {
  if (TPdfWrite* w = writer()) w->Add(text);
}

void TPdfCanvas::FinishPage() {
  // Skipped when no page is attached or the content is already written, since GRestore would then
  // have nothing to write to or would throw.
  if (m_page == nullptr || m_contentsWritten) return;
  while (!m_saved.empty()) GRestore();
}

void TPdfCanvas::ContentsWritten() {
  m_contentsWritten = true;
  m_contents = nullptr;
}

TPdfCanvasState TPdfCanvas::State() const {
  TPdfCanvasState s;
  // Without a page the text values keep their defaults: no font, size 0 and 100% scaling.
  if (m_page != nullptr) {
    s.Font = m_page->Font();
    s.FontSize = m_page->FontSize();
    s.WordSpace = m_page->WordSpace();
    s.HorizontalScaling = m_page->HorizontalScaling();
  }
  s.FillColor = m_fillColor;
  s.StrokeColor = m_strokeColor;
  s.LineWidth = m_lineWidth;
  return s;
}

void TPdfCanvas::GSave() {
  if (writer() == nullptr) return;
  op("q\n");
  // The state is pushed after q, so the stack depth always equals the number of open q levels.
  m_saved.push_back(State());
}

void TPdfCanvas::GRestore() {
  if (writer() == nullptr) return;
  // Checked before Q is written, so the stream is never left with an unmatched Q.
  if (m_saved.empty()) throw EPdfInvalidOperation("GRestore without GSave");
  op("Q\n");
  // Q brings back the font, word space, scaling and colours of the matching q: what was
  // written inside the pair no longer holds.
  const TPdfCanvasState s = m_saved.back();
  m_saved.pop_back();
  // These setters only update the page's cached text values. No operator is written, because Q has
  // already restored the values in the PDF graphics state.
  m_page->SetFont(s.Font);
  m_page->SetFontSize(s.FontSize);
  m_page->SetWordSpace(s.WordSpace);
  m_page->SetHorizontalScaling(s.HorizontalScaling);
  m_fillColor = s.FillColor;
  m_strokeColor = s.StrokeColor;
  m_lineWidth = s.LineWidth;
}

void TPdfCanvas::ConcatToCTM(double a, double b, double c, double d, double e, double f, int decimals) {
  if (TPdfWrite* w = writer()) {
    // Writes six operands with a fixed number of decimals, 6 by default.
    for (const double v : {a, b, c, d, e, f}) w->AddRealFixed(v, decimals);
    w->Add("cm\n");
  }
}

void TPdfCanvas::SetDash(std::span<const int> dashes, int phase) {
  if (TPdfWrite* w = writer()) {
    w->Add('[');
    // An empty list or a leading zero dash writes an empty array, which gives a solid line.
    if (!dashes.empty() && dashes[0] != 0)
      for (const int d : dashes) w->AddIntSpaced(d);
    w->Add("] ").AddInt(phase).Add(" d\n");
  }
}

void TPdfCanvas::numbersOp(std::initializer_list<double> operands, std::string_view op) {
  if (TPdfWrite* w = writer()) {
    for (const double v : operands) w->AddRealSpaced(v);
    w->Add(op);
  }
}

void TPdfCanvas::SetLineWidth(double width) {
  if (writer() == nullptr) return;
  numbersOp({width}, "w\n");
  // The width is cached only after it was written, so that GRestore and State report what the
  // stream holds.
  m_lineWidth = width;
}

// The capture takes precedence over the content whenever it exists.
TPdfWrite* TPdfCanvas::pathWriter() { return m_capture ? m_capture.get() : writer(); }

void TPdfCanvas::pathOp(std::initializer_list<double> operands, std::string_view op) {
  if (TPdfWrite* w = pathWriter()) {
    for (const double v : operands) w->AddRealSpaced(v);
    w->Add(op);
  }
}

void TPdfCanvas::BeginPathCapture() {
  // A second call keeps the existing buffer and its held path.
  if (!m_capture) m_capture = std::make_unique<TPdfWrite>();
}

void TPdfCanvas::WriteCapturedPath() {
  if (!m_capture) return;
  const std::string path = m_capture->TakeData();
  // The capture is reset before writing, so later path operators go straight to the content again.
  m_capture.reset();
  op(path);
}

void TPdfCanvas::DiscardCapturedPath() { m_capture.reset(); }

void TPdfCanvas::SetMiterLimit(double limit) { numbersOp({limit}, "M\n"); }
void TPdfCanvas::MoveTo(double x, double y) { pathOp({x, y}, "m\n"); }
void TPdfCanvas::LineTo(double x, double y) { pathOp({x, y}, "l\n"); }

void TPdfCanvas::CurveToC(double x1, double y1, double x2, double y2, double x3, double y3) {
  pathOp({x1, y1, x2, y2, x3, y3}, "c\n");
}

void TPdfCanvas::Rectangle(double x, double y, double width, double height) { pathOp({x, y, width, height}, "re\n"); }

void TPdfCanvas::ClosePath() {
  if (TPdfWrite* w = pathWriter()) w->Add("h\n");
}

void TPdfCanvas::NewPath() {
  if (writer() == nullptr) return;
  op("n\n");
  // Marks path mode. Like the other painting and clipping operators, n goes straight to the
  // content and never into the capture.
  m_pathMode = true;
}

void TPdfCanvas::Stroke() { op("S\n"); }
void TPdfCanvas::Fill() { op("f\n"); }
void TPdfCanvas::EoFill() { op("f*\n"); }
void TPdfCanvas::FillStroke() { op("B\n"); }
void TPdfCanvas::EoFillStroke() { op("B*\n"); }
void TPdfCanvas::Clip() { op("W\n"); }

void TPdfCanvas::SetRGBFillColor(TColor color) {
  if (TPdfWrite* w = writer()) {
    w->AddColor(color).Add("rg\n");
    // Cached only when written, like the line width.
    m_fillColor = color;
  }
}

void TPdfCanvas::SetRGBStrokeColor(TColor color) {
  if (TPdfWrite* w = writer()) {
    w->AddColor(color).Add("RG\n");
    m_strokeColor = color;
  }
}

} // namespace foliant
