// The metafile renderer: the operators each kind of record becomes, text placement and
// stretching, clipping, paths, the state stack, and damaged metafiles.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFontTrueType.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecordWriter.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/GdiComment.h"
#include "platform/gfx/SizedFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>

namespace foliant {
namespace {

// A negative GDI height asks for a character height instead of a cell height. The escapement is in
// tenths of a degree, so 900 is 90°.
LogFont arial(int height = -100, int escapement = 0) {
  LogFont f;
  f.faceName = "Arial";
  f.height = height;
  f.escapement = escapement;
  return f;
}

// The page content the metafile of `draw` (plus hand-made records) renders to.
std::string render(const std::function<void(EmfRecorder&)>& draw,
                   const std::function<void(EmfRecordWriter&)>& extra = nullptr) {
  // Each call uses a new document, so no state from an earlier rendering can leak into the
  // content.
  TPdfDocument doc;
  std::vector<std::uint8_t> emf = pdftest::RecordPage(draw);
  if (extra) emf = pdftest::WithRecords(std::move(emf), extra);
  pdftest::RenderPage(doc, emf);
  return pdftest::PageContent(doc);
}

// Writes a hand-made record whose fields are all 32-bit values, for records the recorder does not
// produce itself.
void record(EmfRecordWriter& w, std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
  w.begin(type);
  for (const std::uint32_t f : fields) w.putU32(f);
  w.end();
}

// x and y of the "Td" of the first text object.
std::pair<double, double> textPosition(const std::string& content) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(content, m, std::regex("BT\n([-0-9.]+) ([-0-9.]+) Td")));
  return {std::stod(m[1]), std::stod(m[2])};
}

// PDF points per metafile pixel. The numbers expected below imply 0.12, so 500 pixels come out as
// 60 points.
constexpr double kPointsPerPixel = 72.0 / pdftest::kPageDpi;

TEST(PdfMetafile, TextIsPlacedOnItsBaselineByTheAlignment) {
  // Metrics come from the same font the recorder selects, so the expected baseline offsets match
  // what is rendered.
  const SizedFont font = SizedFont::fromLogFont(arial());
  const TextMetrics tm = font.textMetrics();
  const double pageTop = 842;
  // With TA_TOP the baseline lies one ascent below the reference point; with TA_BOTTOM it lies one
  // descent above it.
  struct Case {
    std::uint32_t align;
    double baselineBelowPoint;  // pixels
  } cases[] = {{TA_TOP, static_cast<double>(tm.ascent)}, {TA_BASELINE, 0}, {TA_BOTTOM, -static_cast<double>(tm.descent)}};
  for (const Case& c : cases) {
    const std::string content = render([&](EmfRecorder& r) {
      r.setFont(arial());
      r.setBkMode(TRANSPARENT);
      r.setTextAlign(c.align);
      r.textOut({1000, 2000}, "Text");
    });
    const auto [x, y] = textPosition(content);
    EXPECT_NEAR(x, 1000 * kPointsPerPixel, 0.01) << c.align;
    // PDF y grows upwards, so the pixel distance from the top is subtracted from the page height.
    EXPECT_NEAR(y, pageTop - (2000 + c.baselineBelowPoint) * kPointsPerPixel, 0.011) << c.align;
  }
  // Right and centre alignment measure back from the point by the record's advances.
  const std::string right = render([](EmfRecorder& r) {
    r.setFont(arial());
    r.setBkMode(TRANSPARENT);
    r.setTextAlign(TA_RIGHT | TA_BASELINE);
    const int dx[] = {100, 100, 100, 100};
    // The advances add up to 400, so text right-aligned at x 3000 starts at 2600.
    r.extTextOut({3000, 2000}, 0, nullptr, u"Text", dx);
  });
  EXPECT_NEAR(textPosition(right).first, 2600 * kPointsPerPixel, 0.01);
}

// Text whose advances add up to `stretch` times its natural width, in a record of its own.
std::string stretchedText(std::u16string_view text, double stretch, bool clipped) {
  return render([&](EmfRecorder& r) {
    r.setFont(arial());
    r.setBkMode(TRANSPARENT);
    std::vector<int> dx;
    r.charAdvances(text, dx);
    // Each advance is scaled and rounded on its own, so the sum can differ slightly from stretch
    // times the natural width.
    for (int& d : dx) d = static_cast<int>(std::lround(d * stretch));
    const Rect cell{100, 100, 400, 300};  // narrower than the text: the clip cuts it
    r.extTextOut({100, 100}, clipped ? ETO_CLIPPED : 0, clipped ? &cell : nullptr, text, dx);
  });
}

TEST(PdfMetafile, TextIsStretchedToItsAdvancesAndReset) {
  // 2 % wider, no blank to spread it on: horizontal scaling, reset after the text object.
  std::string content = stretchedText(u"Wordwide", 1.02, false);
  // Horizontal scaling of 101 or 102 percent is set before the text object and set back to 100
  // after ET.
  EXPECT_TRUE(std::regex_search(content, std::regex("\n10[12](\\.[0-9]+)? Tz\n[\\s\\S]*BT\n[\\s\\S]*ET\n100 Tz\n")))
      << content;
  // Within 99..101 % nothing is stretched.
  EXPECT_EQ(stretchedText(u"Wordwide", 1.0, false).find("Tz"), std::string::npos);
  // Wider by more than a unit per blank: word spacing, reset to 0.
  content = stretchedText(u"a b c d", 1.5, false);
  // With blanks in the text, the extra width goes to word spacing (Tw), which is set back to 0
  // after the text.
  EXPECT_TRUE(std::regex_search(content, std::regex("\n[0-9.]+ Tw\n[\\s\\S]*BT\n[\\s\\S]*ET\n0 Tw\n"))) << content;
  EXPECT_EQ(content.find("Tz"), std::string::npos);
  // Clipped: the stretch lives inside the clip's q, whose Q takes it back.
  content = stretchedText(u"Wordwide", 1.5, true);
  // The scaling lies between the clip's q and Q, so the Q restores it and no "100 Tz" is written.
  EXPECT_TRUE(std::regex_search(content, std::regex("q\n[^Q]*re\nW\nn\n[^Q]*Tz\n[^Q]*BT\n[^Q]*ET\nQ\n"))) << content;
  EXPECT_EQ(content.find("100 Tz"), std::string::npos);
}

TEST(PdfMetafile, SameTextInConsecutiveClippedCellsHasTheSameWidth) {
  TPdfDocument doc;
  const std::vector<std::uint8_t> emf = pdftest::RecordPage([](EmfRecorder& r) {
    r.setFont(arial());
    r.setBkMode(TRANSPARENT);
    std::vector<int> dx;
    const std::u16string text = u"Report.txt";
    r.charAdvances(text, dx);
    std::vector<int> squeezed = dx;
    // Integer arithmetic shrinks each advance to 70 %, rounded down.
    for (int& d : squeezed) d = d * 7 / 10;
    for (int row = 0; row < 3; ++row) {
      const int y = 200 + row * 200;
      const Rect cell{100, y, 4000, y + 150};
      // Only the first row is squeezed; the other two use the natural advances.
      r.extTextOut({100, y}, ETO_CLIPPED, &cell, text, row == 0 ? squeezed : dx);
    }
  });
  pdftest::RenderPage(doc, emf);
  pdftest::TempDir dir;
  pdftest::SaveToFile(doc, dir.File("cells.pdf"));
  const std::string boxes = pdftest::PdfToText(dir.File("cells.pdf"), "-bbox");
  std::vector<double> widths;
  // pdftotext -bbox gives each word its box; the width is xMax minus xMin.
  const std::regex word("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>Report.txt<");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    widths.push_back(std::stod((*it)[2]) - std::stod((*it)[1]));
  ASSERT_EQ(widths.size(), 3u) << boxes;
  EXPECT_LT(widths[0], widths[1] * 0.8) << "the first cell is squeezed";
  // Equal widths in rows 2 and 3 show that the first row's scaling was reset and did not carry on.
  EXPECT_NEAR(widths[1], widths[2], 0.01) << "no scaling leaks into the next cells";
}

TEST(PdfMetafile, RotatedTextUsesATextMatrixAndIsNeverScaled) {
  const std::string content = render([](EmfRecorder& r) {
    r.setFont(arial(-100, 900));
    r.setBkMode(TRANSPARENT);
    r.setTextAlign(TA_BASELINE);
    const int dx[] = {200, 200};
    r.extTextOut({1000, 3000}, 0, nullptr, u"Up", dx);
  });
  // The matrix 0 1 -1 0 turns the text by 90°. The position works out as 120 = 1000 × 0.12 and 482
  // = 842 − 3000 × 0.12.
  EXPECT_TRUE(std::regex_search(content, std::regex("BT\n0 1 -1 0 120 482 Tm\n"))) << content;
  EXPECT_EQ(content.find("Tz"), std::string::npos);
  // Rotated text gets its position from Tm and its width from its glyphs, so neither Td nor Tz
  // appears.
  EXPECT_EQ(content.find(" Td"), std::string::npos);
}

TEST(PdfMetafile, ClipAndOpaqueRectanglesOfTextRecords) {
  // An empty rectangle clips nothing even with ETO_CLIPPED.
  std::string content = render([](EmfRecorder& r) {
    r.setFont(arial());
    const Rect empty{500, 500, 500, 700};
    r.setBkMode(TRANSPARENT);
    r.extTextOut({500, 500}, ETO_CLIPPED, &empty, u"x");
  });
  EXPECT_EQ(content.find("W\n"), std::string::npos) << content;
  // Opaque cells are filled with the background colour, text in the text colour; a clip
  // that would cut nothing is left out, one that cuts is also the opaque box.
  const auto cell = [](int right) {
    return render([right](EmfRecorder& r) {
      r.setFont(arial());
      r.setBrush({BS_SOLID, makeColor(255, 0, 0)});
      r.setTextColor(makeColor(0, 0, 255));
      r.textRect({500, 500, right, 700}, {500, 500}, "cell text");
    });
  };
  content = cell(1500);
  // The text box is wide enough for the text, so no clip is written; the box is only filled.
  EXPECT_TRUE(std::regex_search(content, std::regex("\n1 0 0 rg\n[-0-9. ]+re\nf\n0 0 1 rg\nBT\n"))) << content;
  EXPECT_EQ(content.find("W\n"), std::string::npos) << content;
  content = cell(600);
  // When the box cuts the text, one path serves as both clip and fill ("re W f"), and the text is
  // drawn inside the same q ... Q.
  EXPECT_TRUE(std::regex_search(content, std::regex("q\n1 0 0 rg\n[-0-9. ]+re\nW\nf\n0 0 1 rg\nBT\n[^Q]*ET\nQ\n")))
      << content;
  // ExtTextOut without text still paints its opaque rectangle.
  content = render([](EmfRecorder& r) {
    r.setBkColor(makeColor(0, 255, 0));
    const Rect box{500, 500, 1500, 700};
    r.extTextOut({500, 500}, ETO_OPAQUE, &box, u"");
  });
  // The rectangle 500..1500 × 500..700 becomes x 60, y 842 − 700 × 0.12 = 758, width 120 and
  // height 24.
  EXPECT_NE(content.find("0 1 0 rg\n60 758 120 24 re\nf\n"), std::string::npos) << content;
}

// The pen decides stroking and the brush decides filling; with neither, the path is still ended
// with n.
TEST(PdfMetafile, ShapesFillAndStrokeByPenAndBrush) {
  struct Case {
    Pen pen;
    Brush brush;
    const char* expected;  // the painting operator after the rectangle, or "" for nothing
  } cases[] = {
      {{PS_NULL, 0, clBlack}, {BS_SOLID, clBlack}, "re\nf\n"},
      {{PS_SOLID, 0, clBlack}, {BS_NULL, clBlack}, "re\nS\n"},
      {{PS_SOLID, 0, clBlack}, {BS_SOLID, clBlack}, "re\nB\n"},
      {{PS_NULL, 0, clBlack}, {BS_NULL, clBlack}, "re\nn\n"},
  };
  for (const Case& c : cases) {
    const std::string content = render([&](EmfRecorder& r) {
      r.setPen(c.pen);
      r.setBrush(c.brush);
      r.rectangle({100, 100, 600, 600});
    });
    EXPECT_NE(content.find(c.expected), std::string::npos) << c.expected << " in\n" << content;
  }
}

TEST(PdfMetafile, StockObjectsAndColourValues) {
  // Stock light grey brush (GDI's 0xC0C0C0), null pen; the text colour 0x1FFFFFFF is black.
  const std::string content = render([](EmfRecorder&) {},
                                     [](EmfRecordWriter& w) {
                                       record(w, EMR_SELECTOBJECT, {EMF_STOCK_OBJECT | 1});
                                       record(w, EMR_SELECTOBJECT, {EMF_STOCK_OBJECT | 8});
                                       record(w, EMR_RECTANGLE, {100, 100, 600, 600});
                                       record(w, EMR_SETTEXTCOLOR, {0x1FFFFFFF});
                                       record(w, EMR_SETBKMODE, {TRANSPARENT});
                                       // The string offset is 76: 8 bytes of record header, 16 of
                                       // bounds, 4 of graphics mode, 8 of scales, 8 of reference
                                       // point, then 4 + 4 + 4 for the count, offset and options,
                                       // 16 of rectangle and 4 for the advances offset.
                                       w.begin(EMR_EXTTEXTOUTW);
                                       w.putRect({0, 0, -1, -1});
                                       w.putU32(1);
                                       w.putF32(0);
                                       w.putF32(0);
                                       w.putPoint({100, 1000});
                                       w.putU32(1);   // one character
                                       w.putU32(76);  // at offset 76
                                       w.putU32(0);
                                       w.putRect({});
                                       w.putU32(0);   // no advances
                                       w.putU16(u'x');
                                       w.end();
                                     });
  // 100..600 pixels becomes x 12 and y 842 − 600 × 0.12 = 770, with a 60-point side.
  EXPECT_NE(content.find("0.75 0.75 0.75 rg\n12 770 60 60 re\nf\n"), std::string::npos) << content;
  EXPECT_TRUE(std::regex_search(content, std::regex("0 0 0 rg\nBT\n"))) << content;
}

TEST(PdfMetafile, PathBracketsSetColoursBeforeThePath) {
  const std::string content = render([](EmfRecorder&) {},
                                     [](EmfRecordWriter& w) {
                                       record(w, EMR_BEGINPATH, {});
                                       record(w, EMR_MOVETOEX, {100, 100});
                                       record(w, EMR_LINETO, {600, 100});
                                       record(w, EMR_LINETO, {600, 600});
                                       record(w, EMR_CLOSEFIGURE, {});
                                       record(w, EMR_ENDPATH, {});
                                       record(w, EMR_SELECTOBJECT, {EMF_STOCK_OBJECT | 4});
                                       record(w, EMR_SETPOLYFILLMODE, {2});
                                       record(w, EMR_FILLPATH, {0, 0, 0, 0});
                                     });
  // The fill colour comes before the first m, because PDF allows only path operators between a
  // path's start and its painting. The path starts with a move to the current position, pixel 0,0.
  // Fill mode 2 (winding) gives f, the nonzero-winding fill.
  EXPECT_NE(content.find("0 0 0 rg\n0 842 m\n12 830 m\n72 830 l\n72 770 l\nh\nf\n"), std::string::npos)
      << content;
}

TEST(PdfMetafile, ClipRectanglesLimitLaterDrawingUntilRestored) {
  const std::string content = render([](EmfRecorder& r) {
    r.setPen({PS_SOLID, 0, clBlack});
    r.setBrush({BS_NULL, clBlack});
    r.save();
    r.intersectClipRect({100, 100, 600, 600});
    r.rectangle({0, 0, 1000, 1000});
    r.restore();
    r.rectangle({0, 0, 2000, 2000});
  });
  // The clip applies only inside q ... Q. The rectangle drawn after the restore comes after the Q
  // and is stroked without a clip.
  EXPECT_TRUE(std::regex_search(content, std::regex("q\n12 770 60 60 re\nW\nn\n[^Q]*re\nS\nQ\n[^q]*re\nS\n"))) << content;
}

TEST(PdfMetafile, PatternBlitsFillWithTheBrushOnly) {
  const auto blit = [](std::uint32_t rop) {
    return render([](EmfRecorder&) {},
                  [rop](EmfRecordWriter& w) {
                    record(w, EMR_SELECTOBJECT, {EMF_STOCK_OBJECT | 4});
                    w.begin(EMR_STRETCHBLT);
                    w.putRect({});
                    // The destination is x 100, y 100, 500 × 500, so the fill becomes 12 770 60
                    // 60, with y = 842 − 600 × 0.12.
                    for (const std::uint32_t v : {100u, 100u, 500u, 500u, rop, 0u, 0u}) w.putU32(v);
                    w.putZeros(24 + 4 + 4 + 16);  // source transform, colour, usage, no bitmap
                    w.putU32(0);
                    w.putU32(0);
                    w.end();
                  });
  };
  // PATCOPY paints the destination with the selected brush, here black.
  EXPECT_NE(blit(PATCOPY).find("0 0 0 rg\n12 770 60 60 re\nf\n"), std::string::npos);
  // A source copy with no bitmap paints nothing.
  EXPECT_EQ(blit(SRCCOPY).find(" re\n"), std::string::npos);
}

TEST(PdfMetafile, TheStateStackHoldsThirtyTwoLevels) {
  const auto saves = [](int n, int restores) {
    return pdftest::WithRecords(pdftest::RecordPage([](EmfRecorder&) {}), [=](EmfRecordWriter& w) {
      for (int i = 0; i < n; ++i) record(w, EMR_SAVEDC, {});
      // -1 in EMR_RESTOREDC restores the state saved last.
      for (int i = 0; i < restores; ++i) record(w, EMR_RESTOREDC, {static_cast<std::uint32_t>(-1)});
    });
  };
  TPdfDocument doc;
  // 32 saves followed by 32 restores is allowed.
  EXPECT_NO_THROW(pdftest::RenderPage(doc, saves(32, 32)));
  // A 33rd save is refused, and so is a restore with nothing saved.
  EXPECT_THROW(pdftest::RenderPage(doc, saves(33, 0)), EPdfInvalidOperation);
  EXPECT_THROW(pdftest::RenderPage(doc, saves(1, 2)), EPdfInvalidOperation);
  // The failed pages left no q open behind them.
  pdftest::RenderPage(doc, saves(0, 0));
  EXPECT_EQ(doc.Canvas().SavedStateCount(), 0u);
}

TEST(PdfMetafile, DamagedMetafilesFailCleanly) {
  // A page with most kinds of records, then damaged at random: every replay either succeeds
  // or raises an exception naming the problem (the sanitizer build checks the reads).
  const std::vector<std::uint8_t> good = pdftest::WithRecords(
      pdftest::RecordPage([](EmfRecorder& r) {
        r.setFont(arial());
        r.textRect({100, 100, 2000, 300}, {100, 100}, "Cell \xD0\x96 text");
        r.setPen({PS_DASH, 2, clRed});
        r.polyline(std::vector<Point>{{0, 0}, {100, 100}, {200, 50}});
        r.polygon(std::vector<Point>{{0, 0}, {100, 100}, {200, 50}});
        r.ellipse({10, 10, 90, 90});
        r.stretchBitmap({300, 300, 400, 400}, Bitmap(3, 3, 0xFF00FF00));
        r.moveTo({0, 500});
        EmitOutlineGdiComment(r, "Title", 1);
      }),
      [](EmfRecordWriter& w) {
        record(w, EMR_SETMAPMODE, {MM_ANISOTROPIC});
        record(w, EMR_SETWINDOWEXTEX, {1000, 1000});
        record(w, EMR_SETVIEWPORTEXTEX, {2000, 3000});
        record(w, EMR_BEGINPATH, {});
        record(w, EMR_POLYBEZIERTO16, {0, 0, 0, 0, 3, 0x00100010, 0x00200020, 0x00300030});
        record(w, EMR_ENDPATH, {});
        record(w, EMR_STROKEANDFILLPATH, {0, 0, 0, 0});
        record(w, EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 6, 3, 3, 0x00010001, 0x00020002, 0x00030001, 0x00040004,
                                      0x00050005, 0x00060004});
        record(w, EMR_POLYDRAW16, {0, 0, 0, 0, 3, 0x00010001, 0x00020002, 0x00030003, 0x00020206});
        record(w, EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 100, 100, 0, 0xFF00, 0, 1});
        record(w, EMR_INTERSECTCLIPRECT, {0, 0, 500, 500});
        record(w, EMR_SETMETARGN, {});
        record(w, EMR_EXTSELECTCLIPRGN, {0, 5});
        record(w, EMR_SETWORLDTRANSFORM, {0x3F800000, 0, 0, 0x3F800000, 0, 0});
      });
  {
    TPdfDocument doc;
    ASSERT_NO_THROW(pdftest::RenderPage(doc, good));
  }
  const EmfReader reader(good);
  // The header and end records are skipped, and so are records with no fields, so most damage
  // lands in record fields and leaves the size fields intact.
  std::vector<std::pair<std::size_t, std::size_t>> payloads;  // record fields, headers excluded
  for (std::size_t i = 1; i + 1 < reader.recordCount(); ++i) {
    const EmfRecordView r = reader.record(i);
    if (r.size() > 8) payloads.emplace_back(r.fileOffset() + 8, r.size() - 8);
  }
  // A fixed seed makes every round the same from one run to the next, so a failure can be
  // reproduced.
  std::mt19937 random(20240517);
  TPdfDocument doc;
  int failures = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> damaged = good;
    // Each round makes 1 to 4 changes.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      // One change in eight hits any byte of the file, record sizes included.
      if (random() % 8 == 0) {
        damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        continue;
      }
      const auto& [at, size] = payloads[random() % payloads.size()];
      const std::size_t pos = at + random() % size;
      // Boundary values such as 0, 0xFF, 0x7F, 0x80 and 1 are likely to reach the edge cases of
      // counts and offsets.
      static constexpr std::uint8_t kValues[] = {0, 0xFF, 0x7F, 0x80, 1};
      damaged[pos] = random() % 2 ? static_cast<std::uint8_t>(random()) : kValues[random() % 5];
    }
    // One round in sixteen also cuts the file to a random length.
    if (random() % 16 == 0) damaged.resize(random() % damaged.size());
    try {
      // The same document is used for every round, so a failed page must leave it usable for the
      // next one.
      pdftest::RenderPage(doc, damaged);
    } catch (const EmfFormatError&) {
      ++failures;
    } catch (const EPdfError&) {
      ++failures;
    } catch (const std::exception& e) {
      // Any other exception type means a failure that names no problem in the metafile, and it
      // fails the test.
      ADD_FAILURE() << "unexpected exception: " << e.what();
    }
    if (round % 100 == 99) {
      doc.NewDocument();  // keeps memory small; the pages before are not saved
    }
  }
  // At least one damaged file must be refused, which shows that the changes reach the checks.
  EXPECT_GT(failures, 0);
}

} // namespace
} // namespace foliant
