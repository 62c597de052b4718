/*
 * Helpers that read a page's recorded metafile back into plain values the tests can compare: each
 * text output with its position, width, font and color, each line with its pen width, each parsed
 * comment with the position where it was written, and each fill rectangle. readPage walks the
 * records in order and follows the device context as it changes: the created fonts and pens, the
 * selections, the saved and restored states, the text color and the current position. Each text or
 * line takes whatever state is current when it is drawn. The overload that takes a report reads
 * one of its stored pages by index.
 */
#pragma once
// Reading back what a report recorded: the text outputs, lines and comments of its pages,
// and running Debian's metafile converter on them.

#include "platform/base/Utf16.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/GdiComment.h"
#include "report/TGDIPages.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace foliant::testing {

// One text output of a page, in page pixels.
struct PageText {
  std::string text;
  Point origin;
  // Adding up the per-character advances gives the drawn width without any font metrics, so
  // right() is where the text ends.
  int width = 0;       // sum of the advances
  std::uint32_t options = 0;
  Rect rect;           // clip or opaque rectangle
  int fontHeight = 0;  // the selected font's height (negative: em height)
  int fontWeight = 0;
  TColor color = clBlack;
  [[nodiscard]] int right() const { return origin.x + width; }
};

struct PageLine {
  Point from, to;
  int penWidth = 0;
};

struct PageContents {
  std::vector<PageText> texts;
  std::vector<PageLine> lines;
  std::vector<GdiCommentData> comments;
  std::vector<Point> commentPositions; // the current position when each comment was written
  std::vector<Rect> fills;              // pattern fills (backgrounds)
  EmfHeader header;

  // The drawn texts alone, in recording order.
  [[nodiscard]] std::vector<std::string> strings() const {
    std::vector<std::string> out;
    for (const PageText& t : texts)
      out.push_back(t.text);
    return out;
  }
  // Gives the first text that matches exactly, or nullptr. The pointer points into this object, so
  // it must not outlive it.
  [[nodiscard]] const PageText* find(const std::string& text) const {
    for (const PageText& t : texts)
      if (t.text == text)
        return &t;
    return nullptr;
  }
  [[nodiscard]] int count(const std::string& text) const {
    int n = 0;
    for (const PageText& t : texts)
      n += t.text == text;
    return n;
  }
};

// Walks a metafile with the font and pen objects it selects.
inline PageContents readPage(const std::vector<std::uint8_t>& bytes) {
  PageContents page;
  const EmfReader reader(bytes);
  page.header = reader.header();
  // Fonts and pens are kept by the handle they were created with. Creating another object with the
  // same handle replaces the old entry.
  std::map<std::uint32_t, LogFont> fonts;
  std::map<std::uint32_t, int> pens;
  LogFont font;
  int penWidth = 0;
  TColor color = clBlack;
  Point position;
  // Only the font, pen width and color are saved. The current position is kept across a save and
  // restore.
  struct Saved {
    LogFont font;
    int penWidth;
    TColor color;
  };
  std::vector<Saved> saved;
  for (EmfRecordView r : reader) {
    switch (r.type()) {
    case EMR_SAVEDC:
      saved.push_back({font, penWidth, color});
      break;
    case EMR_RESTOREDC:
      // Each restore pops the latest save. A restore with nothing saved is ignored.
      if (!saved.empty()) {
        font = saved.back().font;
        penWidth = saved.back().penWidth;
        color = saved.back().color;
        saved.pop_back();
      }
      break;
    case EMR_EXTCREATEFONTINDIRECTW: {
      const EmfFontObject f = decodeExtCreateFont(r);
      fonts[f.handle] = f.font;
      break;
    }
    case EMR_CREATEPEN: {
      const EmfPenObject p = decodeCreatePen(r);
      pens[p.handle] = p.pen.width;
      break;
    }
    case EMR_SELECTOBJECT:
      // The object's handle follows the record's 8-byte type-and-size header. A handle found in
      // neither map, such as a stock object, leaves the state unchanged.
      if (fonts.count(r.u32(8)))
        font = fonts[r.u32(8)];
      if (pens.count(r.u32(8)))
        penWidth = pens[r.u32(8)];
      break;
    case EMR_SETTEXTCOLOR:
      color = static_cast<TColor>(r.u32(8));
      break;
    case EMR_MOVETOEX:
      position = r.pointL(8);
      break;
    case EMR_LINETO:
      // A line is drawn from the current position, which then moves to the line's end, so a run of
      // LineTo records gives connected segments.
      page.lines.push_back({position, r.pointL(8), penWidth});
      position = r.pointL(8);
      break;
    case EMR_BITBLT:
      // The destination is given as x, y, width and height after the bounds rectangle. It is
      // turned into left, top, right and bottom.
      page.fills.push_back(Rect{r.i32(24), r.i32(28), r.i32(24) + r.i32(32), r.i32(28) + r.i32(36)});
      break;
    case EMR_GDICOMMENT:
      // Only comments that parseGdiComment recognizes are kept. Each one is paired with the
      // current position at the moment it was written.
      if (auto c = parseGdiComment(decodeGdiComment(r))) {
        page.comments.push_back(*c);
        page.commentPositions.push_back(position);
      }
      break;
    case EMR_EXTTEXTOUTW: {
      const EmfExtTextOut t = decodeExtTextOut(r);
      // The origin is the record's reference point, and the text is converted from UTF-16 to UTF-8
      // so tests can compare it with ordinary strings.
      page.texts.push_back({utf16ToUtf8(t.text), t.reference, std::accumulate(t.dx.begin(), t.dx.end(), 0), t.options,
                            t.rect, font.height, font.weight, color});
      break;
    }
    default:
      break;
    }
  }
  return page;
}

inline PageContents readPage(TGDIPages& report, int index) { return readPage(report.PageMetafile(index)); }

inline int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // Counts occurrences that do not overlap: the search goes on after each whole match, so "aa"
  // occurs twice in "aaaa", not three times.
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

} // namespace foliant::testing
