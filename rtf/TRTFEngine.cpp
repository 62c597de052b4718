/*
 * Implements the writer's text, character-formatting, paragraph and bullet-list operations. Each
 * turns its request into RTF and hands it to AddText with a piece kind, and AddText alone appends
 * to the body. Two flags carry state from call to call: one says the last piece ended in a control
 * word, so the next text gets a blank, and one says a paragraph has just ended, so the next
 * alignment starts with \pard. The setters also record what they wrote, for the state getters.
 */
#include "rtf/TRTFEngine.h"

#include "rtf/RTFText.h"

namespace foliant {
namespace {

// True when the last character is an ASCII letter or digit, as in "\cf3"; AddText calls this only
// for a non-empty piece.
bool endsWithControlWord(std::string_view rtf) {
  const char last = rtf.back();
  return (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z') || (last >= '0' && last <= '9');
}

} // namespace

TRTFEngine::TRTFEngine() = default;
TRTFEngine::~TRTFEngine() = default;

void TRTFEngine::AddText(std::string_view text, int kind) {
  if (kind == kParagraphFormat && m_newParagraph)
    m_body.append("\\pard");
  if (kind == kText) {
    if (m_needBlank)
      m_body.append(' ');
    // When the body discards (the Tables run of WriteFile), escaping is skipped because nothing of
    // the text would be kept.
    if (!m_body.discarding()) {
      m_scratch.clear();
      AppendRTFText(m_scratch, text);
      m_body.append(m_scratch);
    }
  } else {
    m_body.append(text);
  }
  // A control word at the end runs into a following text unless a blank separates them;
  // pieces that end in a blank or a group need none (another blank would show in the text).
  if (kind == kText || kind == kNextBullet)
    m_needBlank = false;
  else if (!text.empty())
    m_needBlank = endsWithControlWord(text);
  if (kind != kParagraphEnd)
    m_newParagraph = false;
}

void TRTFEngine::appendGroup(std::string_view group) {
  m_body.append(group);
  m_needBlank = false;
}

void TRTFEngine::SetAlignment(TRTFAlignment alignment) {
  // For Center this builds "\qc"; the array reaches AddText as a null-terminated string.
  const char word[] = {'\\', 'q', AlignmentLetter(alignment), '\0'};
  AddText(word, kParagraphFormat);
  m_alignment = alignment;
}

void TRTFEngine::SetFont(const FontSpec& font) { AddText(m_header.FontTable().GetCodeOfFont(font), kFormatting); }

void TRTFEngine::SetFontName(std::string_view faceName) {
  AddText(m_header.FontTable().GetCode(faceName), kFormatting);
}

void TRTFEngine::SetColor(TColor color) {
  AddText("\\cf" + std::to_string(m_header.ColorTable().GetIndex(color)), kFormatting);
  m_color = color;
}

void TRTFEngine::SetFontSize(int halfPoints) {
  AddText("\\fs" + std::to_string(halfPoints), kFormatting);
  m_fontSize = halfPoints;
}

void TRTFEngine::setCharacterFlag(bool& flag, bool on, std::string_view onWord, std::string_view offWord) {
  AddText(on ? onWord : offWord, kFormatting);
  flag = on;
}

void TRTFEngine::SetBold(bool on) { setCharacterFlag(m_bold, on, "\\b", "\\b0"); }
void TRTFEngine::SetItalic(bool on) { setCharacterFlag(m_italic, on, "\\i", "\\i0"); }
void TRTFEngine::SetUnderline(bool on) { setCharacterFlag(m_underline, on, "\\ul", "\\ulnone"); }
void TRTFEngine::SetStrikeOut(bool on) { setCharacterFlag(m_strikeOut, on, "\\strike", "\\strike0"); }

void TRTFEngine::NewParagraph() {
  if (m_bulletsOpen)
    NextBullet();
  else
    AddText("\\par", kParagraphEnd);
  // Set after the call, because AddText clears the flag for the kNextBullet piece that an open
  // list writes.
  m_newParagraph = true;
}

void TRTFEngine::PageBreak() { AddText("\\par\\page ", kFormatting); }

// "{\pntext\fN\'Bx\tab}": the bullet as readers without list support show it. The symbol is
// one hexadecimal digit after "\'B", so 7 gives \'B7, the bullet of a symbol font.
void TRTFEngine::appendBulletText(std::string& out) const {
  out += "{\\pntext";
  out += m_bulletFontCode;
  out += "\\'B";
  // Only the low four bits are used, so symbol 23 is written as \'B7.
  out += "0123456789ABCDEF"[m_bulletSymbol & 0xF];
  out += "\\tab}";
}

void TRTFEngine::StartBullets(std::string_view fontName, int symbol) {
  if (m_bulletsOpen || fontName.empty())
    return;
  m_bulletFontCode = m_header.FontTable().GetCode(fontName);
  m_bulletSymbol = symbol;
  const int fontIndex = m_header.FontTable().IndexOf(fontName);
  std::string text = "\\pard";
  appendBulletText(text);
  // The list definition repeats the symbol for readers with list support; \fi-720\li720 gives a
  // hanging indent of 720 twips.
  text += "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(fontIndex) + "\\pnindent0{\\pntxtb\\'B";
  text += "0123456789ABCDEF"[m_bulletSymbol & 0xF];
  text += "}}\\ltrpar\\fi-720\\li720";
  AddText(text, kBulletList);
  m_bulletsOpen = true;
}

void TRTFEngine::NextBullet() {
  if (!m_bulletsOpen)
    return;
  std::string text = "\\par ";
  appendBulletText(text);
  AddText(text, kNextBullet);
}

void TRTFEngine::EndBullets() {
  if (!m_bulletsOpen)
    return;
  // \pard after the last \par drops the list's indents for what follows.
  AddText("\\par\\pard\\ltrpar", kBulletList);
  m_bulletsOpen = false;
}

} // namespace foliant
