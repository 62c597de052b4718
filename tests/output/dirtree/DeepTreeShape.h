#pragma once
// A tree deeper and wider than a page (a chain of 40 folders, a 204-letter name two levels
// down) and the check that a PDF of it keeps its shape: every entry starts right of its
// parent, and each piece of the long name lies right of its parent, never at the margin.

#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/TDirTree.h"
#include "tests/support/PdfWordBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace foliant::dirtreetest {

struct DeepTree {
  TDirTreeText text;
  std::vector<std::string> chain; // the chain's names, top down, the file last
  std::string longName;
};

inline DeepTree MakeDeepTree() {
  DeepTree deep;
  auto tree = std::make_shared<TDirTree>();
  TDirTree::NodeId node = TDirTree::kRoot;
  for (int level = 1; level <= 40; ++level) {
    deep.chain.push_back("level" + std::to_string(level));
    node = tree->addNode(node, deep.chain.back(), true);
  }
  deep.chain.push_back("leaf.txt");
  tree->addNode(node, deep.chain.back(), false);
  const TDirTree::NodeId top = tree->addNode(TDirTree::kRoot, "top", true);
  deep.longName.assign(204, 'q');
  tree->addNode(tree->addNode(top, "inner", true), deep.longName, false);
  tree->finish();
  deep.text = {tree, "/chain", 42, 2};
  return deep;
}

inline void ExpectTheTreesShape(const std::filesystem::path& pdf, const DeepTree& deep) {
  SCOPED_TRACE(pdf.string());
  std::vector<test::PdfWord> words;
  for (int page = 1; page <= test::pdfPages(pdf).count; ++page)
    for (test::PdfWord& word : test::pdfWordBoxes(pdf, page))
      words.push_back(std::move(word));
  const auto xOf = [&](const std::string& entry) {
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == "+-" + entry; });
    return found == words.end() ? -1.0 : found->xMin;
  };
  double parent = xOf(deep.chain.front());
  ASSERT_GT(parent, 0) << "no " << deep.chain.front();
  for (std::size_t k = 1; k < deep.chain.size(); ++k) {
    const double x = xOf(deep.chain[k]);
    EXPECT_GT(x, parent + 0.5) << deep.chain[k];
    parent = x;
  }
  const double inner = xOf("inner");
  std::size_t letters = 0;
  for (const test::PdfWord& word : words) {
    const std::string piece = word.text.rfind("+-", 0) == 0 ? word.text.substr(2) : word.text;
    if (piece.empty() || piece.find_first_not_of('q') != std::string::npos)
      continue;
    letters += piece.size();
    EXPECT_GT(word.xMin, inner + 0.5) << "a piece of the long name left of its parent";
  }
  EXPECT_EQ(letters, deep.longName.size());
}

} // namespace foliant::dirtreetest
