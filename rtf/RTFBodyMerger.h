#pragma once
// Translates the body of a foreign RTF document for MergeRTF: keeps characters and a fixed
// set of formatting words, renumbers fonts and colours into the target document's tables,
// drops every other control word and skips groups that hold no text (pictures, tables of
// the header, ignorable destinations). The result always has balanced braces.

#include "rtf/TColorTable.h"
#include "rtf/TFontTable.h"
#include "rtf/TRTFHeader.h"

#include <string>
#include <string_view>

namespace foliant {

class RTFBodyMerger {
public:
  // `sourceFonts` and `sourceColors` are the foreign document's tables; new entries go into
  // `target`. Inside a table a foreign \pard is dropped.
  RTFBodyMerger(const TFontTable& sourceFonts, const TColorTable& sourceColors, TRTFHeader& target, bool inTable);

  [[nodiscard]] std::string Translate(std::string_view body);
  // True when the translated text ends with a control word, so text after it needs a blank.
  [[nodiscard]] bool EndsWithControlWord() const { return m_afterWord; }

  // The word as it goes into the document, or empty when it is dropped.
  [[nodiscard]] std::string TranslateControlWord(std::string_view word);

private:
  void scanBackslash();
  void scanGroupStart();
  void emitWord(const std::string& word);
  void emitSymbol(std::string_view symbol);
  void emitText(char32_t ch);
  void skipGroup();
  void skipFallbackCharacters();
  [[nodiscard]] std::string_view readControlWord(std::size_t at, bool consumeBlank, std::size_t& end) const;

  const TFontTable& m_sourceFonts;
  const TColorTable& m_sourceColors;
  TRTFHeader& m_target;
  bool m_inTable;

  std::string_view m_in;
  std::size_t m_pos = 0;
  std::string m_out;
  int m_depth = 0;
  int m_unicodeFallback = 1; // \ucN of the foreign document
  bool m_afterWord = false;
};

} // namespace foliant
