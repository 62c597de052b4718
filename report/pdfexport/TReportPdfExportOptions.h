#pragma once
// The export options of a report's PDF file. Plain data over platform types only, so that
// the report that carries them never needs the PDF writer; the defaults give an
// unencrypted PDF 1.4 file with a classic cross-reference table, outlines when the report
// uses them, TrueType fonts not embedded and font fallback on.

#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <string>

namespace foliant {

// A picture drawn under every page, stretched over the whole paper: pixels, or the bytes
// of an encoded JPEG file (kept as they are). None when both are empty; pixels win.
struct TReportPdfBackground {
  Bitmap Pixels;
  std::string Jpeg;

  [[nodiscard]] bool IsEmpty() const { return Pixels.isNull() && Jpeg.empty(); }
};

struct TReportPdfExportOptions {
  // /Creator; when empty, the application title the caller names.
  std::string PdfExportApplication;
  std::string PdfExportAuthor;
  std::string PdfExportSubject;
  std::string PdfExportKeywords;
  // TrueType fonts embedded (subset).
  bool PdfExportEmbedFonts = false;
  // PDF/A-1: output intent, XMP metadata, every font embedded; not with encryption.
  bool PdfExportPdfA1 = false;
  TReportPdfBackground PdfExportBackground;
  // Complex-script shaping: the writer now shapes such text whatever this says.
  bool PdfExportUseUniscribe = false;
  // Characters a face lacks are drawn with the fallback face.
  bool PdfExportUseFontFallback = true;
  // The fallback face; empty (or a family that is not installed) keeps the writer's choice.
  std::string PdfExportFallbackFontName;
  // Bitmaps stored as JPEG of this quality (1..100); 0 keeps them lossless.
  std::int32_t PdfExportJpegQuality = 0;
  // 0 none, 1 RC4 40 bit, 2 RC4 128 bit.
  std::uint8_t PdfExportEncryptionLevel = 0;
  std::string PdfExportUserPassword;
  // Required with encryption: the writer never makes one up, and none is built in.
  std::string PdfExportOwnerPassword;
  // What a reader may do without the owner password: the bits of TPdfEncryptionPermission
  // (printing 1, editing 2, copying 4, annotating 8, forms 16, accessibility 32,
  // assembling 64, high-resolution printing 128); all by default.
  std::uint8_t PdfExportPermissions = 0xFF;
  // PDF 1.5 with object streams and a cross-reference stream.
  bool PdfExportUsePdf15 = false;
};

} // namespace foliant
