/*
 * Recognises a formula that is exactly HYPERLINK applied to one or two string constants and
 * returns the last constant, the text the cell shows; anything else, even a space or trailing
 * text, gives no result.
 */
#include "xlsAdapter/gridexport/HyperlinkFormulaResult.h"

#include <vector>

namespace foliant {
namespace {

// Only Text is upper-cased, so Prefix must be written in capitals; on a mismatch Text is left
// untouched.
bool TakePrefixIgnoringCase(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != prefix[i]) {
      return false;
    }
  }
  text.remove_prefix(prefix.size());
  return true;
}

// A string constant at the start of Text ("" inside read as one "), taken off Text.
std::optional<std::string> TakeStringConstant(std::string_view& text) {
  if (text.empty() || text.front() != '"') {
    return std::nullopt;
  }
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      value += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      value += '"';
      ++i;
    } else {
      text.remove_prefix(i + 1);
      return value;
    }
  }
  // An unclosed constant fails, with Text still unchanged.
  return std::nullopt;
}

} // namespace

std::optional<std::string> HyperlinkFormulaResult(std::string_view formula) {
  if (!TakePrefixIgnoringCase(formula, "=HYPERLINK(")) {
    return std::nullopt;
  }
  std::vector<std::string> arguments;
  while (true) {
    std::optional<std::string> argument = TakeStringConstant(formula);
    if (!argument) {
      return std::nullopt;
    }
    arguments.push_back(std::move(*argument));
    // The closing bracket must end the formula: =HYPERLINK("a","b")) fails.
    if (formula == ")") {
      break;
    }
    // A third argument, or any separator but a comma, fails.
    if (arguments.size() == 2 || !formula.starts_with(',')) {
      return std::nullopt;
    }
    formula.remove_prefix(1);
  }
  return arguments.back();
}

} // namespace foliant
