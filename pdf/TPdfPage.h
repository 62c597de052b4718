#pragma once
// One page dictionary, with the text state that the canvas writes on it.

#include "pdf/TPdfDictionary.h"

namespace foliant {

class TPdfArray;
class TPdfDocument;
class TPdfFont;

class TPdfPage : public TPdfDictionary {
public:
  // A page of `width` x `height` points (the /MediaBox), written at the end of the file.
  TPdfPage(TPdfDocument& doc, int width, int height);

  [[nodiscard]] TPdfDocument& Doc() const { return m_doc; }
  [[nodiscard]] int PageWidthPt() const { return m_width; }
  [[nodiscard]] int PageHeightPt() const { return m_height; }
  virtual void SetPageWidth(int width);
  virtual void SetPageHeight(int height);

  // The entry `name` of the page's /Resources (Font, XObject, ...), or nullptr.
  [[nodiscard]] TPdfDictionary* GetResources(std::string_view name) const;

  // Text state, valid from the start of the page (no font, 0 word space, 100 % scaling).
  [[nodiscard]] TPdfFont* Font() const { return m_font; }
  void SetFont(TPdfFont* font) { m_font = font; }
  [[nodiscard]] double FontSize() const { return m_fontSize; }
  // 0..2000 points, else EPdfInvalidValue "SetFontSize".
  void SetFontSize(double size);
  [[nodiscard]] double WordSpace() const { return m_wordSpace; }
  // 0 and above, else EPdfInvalidValue "SetWordSpace".
  void SetWordSpace(double value);
  [[nodiscard]] double HorizontalScaling() const { return m_horizontalScaling; }
  // Clamped to 10..300 percent.
  void SetHorizontalScaling(double percent);

private:
  void setMediaBox();

  TPdfDocument& m_doc;
  int m_width;
  int m_height;
  TPdfFont* m_font = nullptr;
  double m_fontSize = 0;
  double m_wordSpace = 0;
  double m_horizontalScaling = 100;
};

} // namespace foliant
