/*
 * Splits a number format into at most four ";" sections, notes any condition tag such as "[>=100]"
 * in each, and chooses the section that renders a value. GetSectionForValue first takes the first
 * section whose condition matches. Otherwise it picks by position in the positive, negative, zero
 * order, moving past sections that carry a condition. It also reports whether the chosen section
 * shows the value without its sign, and it reports no valid section when the choice lies beyond
 * the sections that exist.
 */
#include "xlsAdapter/formula/NumberFormatSections.h"

#include "xlsAdapter/base/XlsText.h"

namespace foliant {
namespace {

constexpr std::size_t kMaxSections = 4;

// The condition of a tag at Open ("[" then an operator and a number up to "]"), if any.
std::optional<TFormatCondition> ReadCondition(std::string_view format, std::size_t open) {
  // Reading starts just after the "[".
  std::size_t at = open + 1;
  // Consumes C when it comes next.
  const auto take = [&](char c) {
    const bool found = at < format.size() && format[at] == c;
    at += found ? 1 : 0;
    return found;
  };
  TFormatCondition condition;
  if (take('<')) {
    // "<" followed by "=" is <=, followed by ">" is <>, and otherwise it is <.
    condition.Op = take('=') ? TConditionOp::LessEqual : take('>') ? TConditionOp::NotEqual : TConditionOp::Less;
  } else if (take('>')) {
    condition.Op = take('=') ? TConditionOp::GreaterEqual : TConditionOp::Greater;
  } else if (take('=')) {
    condition.Op = TConditionOp::Equal;
  } else {
    return std::nullopt;
  }
  const std::size_t close = format.find(']', at);
  // The text between the operator and "]" must parse as a number. "[<=-5]" gives LessEqual -5, and
  // "[Red]" has no operator, so it gives nothing.
  if (close == std::string_view::npos || !TryParseFloat(format.substr(at, close - at), condition.Value)) {
    return std::nullopt;
  }
  return condition;
}

// Whether a section chosen by its condition shows the value without its sign.
bool ConditionDropsMinus(const TFormatCondition& c) {
  // A matched "=" shows one known value, so its sign is redundant. "[<0]" or "[<=0]" catches only
  // values of zero or below and shows them unsigned.
  return c.Op == TConditionOp::Equal ||
         ((c.Op == TConditionOp::Less || c.Op == TConditionOp::LessEqual) && c.Value <= 0);
}

// The same for the second section of a two-section format whose first has a condition.
bool FirstConditionLetsSecondDropMinus(const TFormatCondition& c) {
  // The second section gets the values the first condition rejects. After "[>=0]" those are all
  // negative, so the minus is dropped; after "[>10]" they include positives, so the sign is kept.
  switch (c.Op) {
    case TConditionOp::Less:
    case TConditionOp::LessEqual:
    case TConditionOp::NotEqual: return true;
    case TConditionOp::Greater:
    case TConditionOp::GreaterEqual: return c.Value <= 0;
    case TConditionOp::Equal: return false;
  }
  return false;
}

} // namespace

bool TFormatCondition::Matches(double value) const {
  switch (Op) {
    case TConditionOp::Less: return value < Value;
    case TConditionOp::LessEqual: return value <= Value;
    case TConditionOp::NotEqual: return value != Value;
    case TConditionOp::Equal: return value == Value;
    case TConditionOp::Greater: return value > Value;
    case TConditionOp::GreaterEqual: return value >= Value;
  }
  return false;
}

std::vector<TFormatSection> SplitSections(std::string_view format) {
  std::vector<TFormatSection> sections;
  TFormatSection current;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Quotes toggle a state in which everything, ";" and "[" included, is passed over.
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\') {
      ++i;
    } else if (c == '[') {
      // The tag needs at least two characters after "[", as in "[=0]". A later condition tag in
      // the same section overwrites an earlier one.
      if (i + 2 < format.size()) {
        if (auto condition = ReadCondition(format, i)) {
          current.Condition = condition;
        }
      }
      const std::size_t close = format.find(']', i);
      // Jumping to "]" keeps a ";" inside a tag from splitting the section.
      i = close == std::string_view::npos ? format.size() : close;
    } else if (c == ';') {
      current.Text = format.substr(start, i - start);
      sections.push_back(current);
      if (sections.size() == kMaxSections) {
        return sections;
      }
      current = {};
      start = i + 1;
    }
  }
  // The last section runs to the end, so a trailing ";" as in "0;" gives an empty second section.
  current.Text = format.substr(std::min(start, format.size()));
  sections.push_back(current);
  return sections;
}

TChosenSection GetSectionForValue(std::string_view format, double value) {
  const std::vector<TFormatSection> sections = SplitSections(format);
  const std::size_t count = sections.size();
  for (const TFormatSection& section : sections) {
    if (section.Condition && section.Condition->Matches(value)) {
      return {true, section.Text, ConditionDropsMinus(*section.Condition)};
    }
  }
  const auto hasCondition = [&](std::size_t k) { return k < count && sections[k].Condition.has_value(); };
  std::size_t chosen;
  // Section 0 gets positives, every value when it is the only section, and zero when there are
  // fewer than three sections.
  if (!hasCondition(0) && (value > 0 || count == 1 || (value == 0 && count < 3))) {
    chosen = 0;
  } else if (!hasCondition(1) && (value < 0 || count < 3)) {
    chosen = 1;
  } else {
    chosen = hasCondition(2) ? 3 : 2;
  }
  // For "[>0]0" and -1 the condition fails, so section 1 is chosen but does not exist, and Valid
  // stays false.
  if (chosen >= count) {
    return {};
  }
  bool dropMinus = false;
  if (chosen == 1) {
    dropMinus = count == 2 && hasCondition(0) ? FirstConditionLetsSecondDropMinus(*sections[0].Condition) : true;
  }
  return {true, sections[chosen].Text, dropMinus};
}

} // namespace foliant
