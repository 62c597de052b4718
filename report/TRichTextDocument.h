#pragma once
// Formatted text for report pages: paragraphs of runs, each run with its own face, size,
// style, colours and link target, and a formatRange that lays the text out into one
// rectangle of a page at a time, the way a rich edit control formats a range for printing.
//
// Character positions count every character (code point) of the runs, plus one position
// for the break between two paragraphs; TextLength is the count of all of them.

#include "platform/base/Color.h"
#include "platform/gfx/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class Canvas;

struct TRichTextFormat {
  std::string FontName = "Arial";
  int Size = 10; // points; at or below zero it is drawn at 4
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor Color = clBlack;
  TColor Background = clNone; // clNone: no background
  std::string Link;           // target (a bookmark name); empty: not a link
  bool operator==(const TRichTextFormat&) const = default;
};

struct TRichRun {
  std::string Text; // UTF-8 without line breaks
  TRichTextFormat Format;
};

struct TRichParagraph {
  std::vector<TRichRun> Runs;
};

class TRichTextDocument {
public:
  // The format of a paragraph that has no run (an empty line).
  TRichTextFormat DefaultFormat;

  void Clear();
  // Starts a new paragraph; runs added next go into it.
  void AddParagraph();
  // Appends text to the last paragraph (starting one when there is none). CR LF, CR and LF
  // in the text start new paragraphs in the same format.
  void AddRun(std::string_view text, const TRichTextFormat& format);
  // A new paragraph holding `text`.
  void AddLine(std::string_view text, const TRichTextFormat& format);

  [[nodiscard]] const std::vector<TRichParagraph>& Paragraphs() const { return m_paragraphs; }
  [[nodiscard]] int TextLength() const;
  // The characters from `first` up to `last` (exclusive; -1 = the end), paragraph breaks as
  // CR LF.
  [[nodiscard]] std::string PlainText(int first = 0, int last = -1) const;

  // What to lay out: from character First into RectTwips (twips of the canvas's device,
  // from its origin).
  struct TFormatRange {
    int First = 0;
    Rect RectTwips;
  };
  struct TPlacedLink {
    std::string Target;
    Rect RectPx; // the canvas's pixels
  };
  struct TFormatResult {
    int Next = 0;        // the first character not placed (TextLength when all were)
    int BottomTwips = 0; // bottom of the last placed line (the rectangle's top when none)
    std::vector<TPlacedLink> Links;
  };
  // Places whole lines, breaking paragraphs at blanks to the rectangle's width (a word
  // wider than the line is cut), while they fit its height; draws them when `render`.
  // With `atLeastOneLine` the first line is placed even when it is higher than the
  // rectangle, so a caller that moves on to a fresh page always makes progress.
  // The canvas's state is the same afterwards.
  TFormatResult formatRange(Canvas& canvas, const TFormatRange& range, bool render, bool atLeastOneLine = false) const;

private:
  void StartParagraph();

  std::vector<TRichParagraph> m_paragraphs;
  std::vector<int> m_starts;  // first position of each paragraph
  std::vector<int> m_lengths; // characters of each paragraph
};

} // namespace foliant
