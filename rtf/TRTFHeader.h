#pragma once
// The start of an RTF document: prologue, font table, colour table, view kind and \uc1.

#include "rtf/TColorTable.h"
#include "rtf/TFontTable.h"
#include "rtf/TRTFPage.h"

#include <optional>
#include <utility>

#include <string>

namespace foliant {

inline constexpr const char* RTFPrologue = "\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";

class TRTFHeader {
public:
  TFontTable& FontTable() { return m_fontTable; }
  TColorTable& ColorTable() { return m_colorTable; }
  [[nodiscard]] const TFontTable& FontTable() const { return m_fontTable; }
  [[nodiscard]] const TColorTable& ColorTable() const { return m_colorTable; }

  [[nodiscard]] int ViewKind() const { return m_viewKind; }
  void SetViewKind(int viewKind) { m_viewKind = viewKind; }

  // The page the document asks for; none (the reader's default page) unless set.
  [[nodiscard]] const std::optional<TRTFPage>& Page() const { return m_page; }
  void SetPage(const TRTFPage& page) { m_page = page; }

  // A centred line at the top of every page, in font 0 (none when empty).
  void SetPageHeader(std::string text) { m_pageHeader = std::move(text); }

  // "{" + prologue + font table + colour table + "\viewkind4\uc1", nothing in between, then
  // the page's words when one is set, then the page header. \uc1: one fallback character follows each \uN the
  // body writes.
  [[nodiscard]] std::string GetText() const;

private:
  TFontTable m_fontTable;
  TColorTable m_colorTable;
  int m_viewKind = 4;
  std::optional<TRTFPage> m_page;
  std::string m_pageHeader;
};

} // namespace foliant
