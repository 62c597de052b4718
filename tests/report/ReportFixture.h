#pragma once
// A report on the reference screen (no printer: A4 at 96 dpi) with a 10-point Arial body.

#include "platform/base/TextMeasurer.h"
#include "report/TGDIPages.h"

#include <gtest/gtest.h>

namespace foliant::testing {

class ScreenReport : public ::testing::Test {
protected:
  ScreenReport() {
    setReferenceScreenDpi(96);
    m_report = std::make_unique<TGDIPages>();
    FontSpec font;
    font.name = "Arial";
    font.size = 10;
    font.color = clBlack;
    m_report->SetFont(font);
  }
  TGDIPages& report() { return *m_report; }
  // Writes numbered lines until `pages` pages exist (the last one holding one line).
  void fillPages(int pages) {
    for (int i = 0; report().PageCount() < pages; ++i)
      report().WriteText("Line " + std::to_string(i));
  }

  std::unique_ptr<TGDIPages> m_report;
};

} // namespace foliant::testing
