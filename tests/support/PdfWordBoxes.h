#pragma once
// The words of a PDF page with their boxes, as poppler's pdftotext -bbox reads them, and the
// pairs of words whose boxes overlap: text drawn over other text.

#include "platform/base/WordWidths.h"
#include "tests/support/TestProcess.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace foliant::test {

struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page `page` (1-based) in pdftotext's order; entities are left as written.
inline std::vector<PdfWord> pdfWordBoxes(const std::filesystem::path& pdf, int page) {
  const std::string pageArg = std::to_string(page);
  const std::string xhtml =
      runCommand("pdftotext -bbox -f " + pageArg + " -l " + pageArg + " " + shellQuoted(pdf) + " - 2>/dev/null");
  static const std::regex word(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// "a / b" for every two words whose boxes overlap by more than `tolerance` points both ways.
inline std::vector<std::string> overlappingWords(const std::vector<PdfWord>& words, double tolerance = 0.1) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      const double x = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
      const double y = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
      if (x > tolerance && y > tolerance)
        pairs.push_back(a.text + " / " + b.text);
    }
  return pairs;
}

// The size in points of the PDF's first page and its page count, as pdfinfo gives them.
struct PdfPages {
  double width = 0, height = 0;
  int count = 0;
};

inline PdfPages pdfPages(const std::filesystem::path& pdf) {
  const std::string info = runCommand("pdfinfo " + shellQuoted(pdf) + " 2>&1");
  std::smatch size;
  std::smatch pages;
  PdfPages result;
  if (std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+)")))
    result = {std::stod(size[1]), std::stod(size[2]), 0};
  if (std::regex_search(info, pages, std::regex("Pages: +([0-9]+)")))
    result.count = std::stoi(pages[1]);
  return result;
}

// The words of `text` as a word wrap parts them: at blanks, and a path's after each solidus
// where a line may break (BreaksInsideWordAfter), the solidus kept with the word before it.
inline std::vector<std::string> wrapWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream blankParted(text);
  for (std::string word; blankParted >> word;) {
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < word.size(); ++i)
      if (BreaksInsideWordAfter(static_cast<unsigned char>(word[i]), static_cast<unsigned char>(word[i + 1]))) {
        words.push_back(word.substr(start, i + 1 - start));
        start = i + 1;
      }
    words.push_back(word.substr(start));
  }
  return words;
}

// The words (wrapWords) of `texts` that no page of the PDF shows whole: each one cut inside.
inline std::vector<std::string> wordsCutInside(const std::filesystem::path& pdf, const std::vector<std::string>& texts) {
  std::set<std::string> seen;
  const int pageCount = pdfPages(pdf).count;
  for (int page = 1; page <= pageCount; ++page)
    for (const PdfWord& word : pdfWordBoxes(pdf, page))
      for (std::string& piece : wrapWords(word.text))
        seen.insert(std::move(piece));
  std::set<std::string> cut;
  for (const std::string& text : texts)
    for (std::string& word : wrapWords(text))
      if (!seen.contains(word))
        cut.insert(std::move(word));
  return {cut.begin(), cut.end()};
}

// Every word of `texts` (wrapWords) cut inside wherever the PDF shows it: its first piece, one
// for each place, as a word of the PDF (wrapWords) that begins with a letter and begins a word
// of `texts` without being one (words the pages show only whole give none; numbers are left
// out, as a page number begins many).
inline std::vector<std::string> cutWordBeginnings(const std::filesystem::path& pdf,
                                                  const std::vector<std::string>& texts) {
  std::set<std::string> whole;
  for (const std::string& text : texts)
    for (std::string& word : wrapWords(text))
      whole.insert(std::move(word));
  std::vector<std::string> beginnings;
  const int pageCount = pdfPages(pdf).count;
  for (int page = 1; page <= pageCount; ++page)
    for (const PdfWord& word : pdfWordBoxes(pdf, page))
      for (const std::string& piece : wrapWords(word.text)) {
        if (whole.contains(piece) || !std::isalpha(static_cast<unsigned char>(piece.front())))
          continue;
        const auto after = whole.upper_bound(piece);
        if (after != whole.end() && after->starts_with(piece))
          beginnings.push_back(piece + " (of " + *after + ")");
      }
  return beginnings;
}

// What a reader of a list laid out on pages would miss, one line each: a word of a cell or a
// heading (`rows`, the headings first, words as wrapWords parts them) not found whole on any
// page, a word past a page's edge, a page without a name (nor, with `headingOnEveryPage`,
// without the first column's heading).
inline std::vector<std::string> listPagesProblems(const std::filesystem::path& pdf,
                                                  const std::vector<std::vector<std::string>>& rows,
                                                  bool headingOnEveryPage = true) {
  std::vector<std::string> problems;
  const PdfPages pages = pdfPages(pdf);
  if (pages.count == 0)
    return {"no pages in " + pdf.string()};
  std::set<std::string> names;
  std::vector<std::string> texts;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      texts.push_back(rows[r][c]);
      if (c == 0 && r > 0)
        for (std::string& word : wrapWords(rows[r][c]))
          names.insert(std::move(word));
    }
  const std::string heading = rows.empty() || rows[0].empty() ? "" : rows[0][0];
  for (int page = 1; page <= pages.count; ++page) {
    bool hasHeading = false;
    bool hasName = false;
    for (const PdfWord& word : pdfWordBoxes(pdf, page)) {
      hasHeading = hasHeading || word.text == heading;
      for (const std::string& piece : wrapWords(word.text))
        hasName = hasName || names.contains(piece);
      if (word.xMin < 0 || word.xMax > pages.width || word.yMin < 0 || word.yMax > pages.height)
        problems.push_back("\"" + word.text + "\" past the edge of page " + std::to_string(page));
    }
    if ((headingOnEveryPage && !hasHeading) || !hasName)
      problems.push_back("page " + std::to_string(page) + " without the first column");
  }
  for (const std::string& word : wordsCutInside(pdf, texts))
    problems.push_back("\"" + word + "\" not whole");
  return problems;
}

// A word of a list's column after the first as a PDF prints it: its pieces (the words of the
// first page that shows any, that are parts of it) top to bottom, the other words whose
// middles lie on the pieces' lines.
struct PrintedWord {
  std::vector<PdfWord> pieces;
  std::vector<PdfWord> besidePieces;
};

inline PrintedWord printedWord(const std::filesystem::path& pdf, const std::string& word) {
  PrintedWord printed;
  const PdfPages pages = pdfPages(pdf);
  for (int page = 1; page <= pages.count && printed.pieces.empty(); ++page) {
    const std::vector<PdfWord> words = pdfWordBoxes(pdf, page);
    for (const PdfWord& box : words) {
      if (word.find(box.text) != std::string::npos)
        printed.pieces.push_back(box);
    }
    std::sort(printed.pieces.begin(), printed.pieces.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
    for (const PdfWord& box : words) {
      const double middle = (box.yMin + box.yMax) / 2;
      if (word.find(box.text) == std::string::npos &&
          std::any_of(printed.pieces.begin(), printed.pieces.end(),
                      [middle](const PdfWord& piece) { return piece.yMin < middle && middle < piece.yMax; }))
        printed.besidePieces.push_back(box);
    }
  }
  return printed;
}

// What a reader of a list would miss of `word` (of letters that no other text of the list
// holds), printed in a column after the first, one line each: the word not printed once and in
// order, broken in more pieces than its column's width makes (a line but the last ending short
// of the widest by more than `letterRoom`, what a break between two letters may leave), or
// another word printed over a piece. The number of pieces goes to `pieceCount` when given.
inline std::vector<std::string> brokenWordProblems(const std::filesystem::path& pdf, const std::string& word,
                                                   double letterRoom, std::size_t* pieceCount = nullptr) {
  const PrintedWord printed = printedWord(pdf, word);
  if (pieceCount != nullptr)
    *pieceCount = printed.pieces.size();
  if (printed.pieces.empty())
    return {"\"" + word + "\" not printed"};
  std::vector<std::string> problems;
  std::string joined;
  double widest = 0;
  for (const PdfWord& piece : printed.pieces) {
    joined += piece.text;
    widest = std::max(widest, piece.xMax - piece.xMin);
  }
  if (joined != word)
    problems.push_back("\"" + joined + "\" printed for \"" + word + "\"");
  for (std::size_t i = 0; i + 1 < printed.pieces.size(); ++i) {
    const double width = printed.pieces[i].xMax - printed.pieces[i].xMin;
    if (width < widest - letterRoom)
      problems.push_back("piece " + std::to_string(i + 1) + " of " + std::to_string(printed.pieces.size()) + " " +
                         std::to_string(width) + " points wide in a column holding " + std::to_string(widest));
  }
  for (const PdfWord& beside : printed.besidePieces)
    if (std::any_of(printed.pieces.begin(), printed.pieces.end(), [&beside](const PdfWord& piece) {
          return beside.xMin < piece.xMax && piece.xMin < beside.xMax;
        }))
      problems.push_back("\"" + beside.text + "\" printed over the word");
  return problems;
}

} // namespace foliant::test
