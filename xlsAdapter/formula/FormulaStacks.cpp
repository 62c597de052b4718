/*
 * Bounds-checked push, peek and pop for the string and white-space stacks. Peeking or popping an
 * empty stack raises an error instead of touching the vector. The formula stack also drops its
 * pending spaces on every push.
 */
#include "xlsAdapter/formula/FormulaStacks.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

void TStringStack::Push(std::string item) { m_items.push_back(std::move(item)); }

const std::string& TStringStack::Peek() const {
  if (m_items.empty()) {
    RaiseXls(TXlsMessage::StringStackEmpty);
  }
  return m_items.back();
}

std::string TStringStack::Pop() {
  (void)Peek();
  // Peek has already raised if the stack is empty, so back() is reached only with an item present.
  std::string item = std::move(m_items.back());
  m_items.pop_back();
  return item;
}

void TFormulaStack::Push(std::string item) {
  TStringStack::Push(std::move(item));
  FmSpaces.clear();
  FmPreSpaces.clear();
  FmPostSpaces.clear();
}

void TWhiteSpaceStack::Push(TWhiteSpace item) { m_items.push_back(item); }

TWhiteSpace TWhiteSpaceStack::Peek() const {
  if (m_items.empty()) {
    RaiseXls(TXlsMessage::WhiteSpaceStackEmpty);
  }
  return m_items.back();
}

TWhiteSpace TWhiteSpaceStack::Pop() {
  const TWhiteSpace item = Peek();
  m_items.pop_back();
  return item;
}

} // namespace foliant
