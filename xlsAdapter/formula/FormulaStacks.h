#pragma once
// The small stacks of the formula encoder and decoder: partial formula texts (with the
// white space waiting for the next text) and the white-space records of the encoder.

#include <cstdint>
#include <string>
#include <vector>

namespace foliant {

class TStringStack {
public:
  virtual ~TStringStack() = default;
  virtual void Push(std::string item);
  // Raise "String Stack is empty" when there is nothing to take.
  [[nodiscard]] const std::string& Peek() const;
  [[nodiscard]] std::string Pop();
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }

private:
  std::vector<std::string> m_items;
};

// Keeps the white space read from attribute tokens until the next text is pushed.
class TFormulaStack final : public TStringStack {
public:
  // Pushes and clears the three pending spaces.
  void Push(std::string item) override;

  std::string FmSpaces;      // before the next operand or operator
  std::string FmPreSpaces;   // before the next opening parenthesis
  std::string FmPostSpaces;  // before the next closing parenthesis
};

// A run of white space waiting to be written as an attribute token: its length (at most
// 255) and its kind (0 before a token, 2 before "(", 4 before ")").
struct TWhiteSpace {
  std::uint8_t Count = 0;
  std::uint8_t Kind = 0;
};

class TWhiteSpaceStack {
public:
  virtual ~TWhiteSpaceStack() = default;
  virtual void Push(TWhiteSpace item);
  // Raise "WhiteSpace Stack is empty" when there is nothing to take.
  [[nodiscard]] TWhiteSpace Peek() const;
  [[nodiscard]] TWhiteSpace Pop();
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  void Clear() { m_items.clear(); }

private:
  std::vector<TWhiteSpace> m_items;
};

} // namespace foliant
