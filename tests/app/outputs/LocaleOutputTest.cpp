// A command-line run in the user's locale: the list in the order of the user's language (the
// locale's collation, numbers by value, the same on every run), and, with no printer, every
// output on the locale's paper. The locales' collation comes with ICU, their paper from their
// LC_PAPER data: the locales are compiled for the test where the machine lacks them.
#include "app/core/TaskbarProgress.h"
#include "tests/app/outputs/OutputWindowFixture.h"
#include "tests/support/CompiledLocales.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class LocaleOutputTest : public test::OutputWindowTest {
protected:
  // A command-line run of `folder` saving the list as `type` to `file`, under `locale`.
  void runSave(const std::string& locale, const char* sw, const std::string& type, const fs::path& file) {
    test::ScopedEnvironment env;
    env.set("LC_ALL", locale);
    m_saveAs = file;
    auto form = makeForm({sw, m_folder.string()}, "<ContextSaveType>" + type + "</ContextSaveType>");
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
    ASSERT_TRUE(fs::exists(file)) << file;
  }
};

// The Name column of a saved CSV, without the save's ".." marks.
std::vector<std::string> savedNames(const fs::path& csv) {
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))\n"
      "name = rows[0].index('Name')\n"
      "for row in rows[1:]:\n"
      "    print(row[name].lstrip('.'))\n";
  std::istringstream lines(test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " -c " + test::shellQuoted(script) +
                                            " " + test::shellQuoted(csv)));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

TEST_F(LocaleOutputTest, TheListIsSavedInTheOrderOfTheUsersLanguage) {
  struct Case {
    const char* locale;
    std::vector<std::string> order;
  };
  for (const Case& c : {
           Case{"de_DE.UTF-8",
                {"apple", "\xC3\xA4rger", "\xC3\xA9" "clair", "\xC3\x89" "clair", "file2", "file10", "oben",
                 "\xC3\x96l", "Zebra"}},
           // Turkish: dotless and dotted i are letters of their own, after h and before j.
           Case{"tr_TR.UTF-8",
                {"hane", "\xC4\xB1l\xC4\xB1k", "I\xC5\x9F\xC4\xB1k", "\xC4\xB0stanbul", "jilet", "zeytin"}},
       }) {
    SCOPED_TRACE(c.locale);
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    for (const std::string& name : c.order) test::writeFile(m_folder / name, name);
    const fs::path first = m_temp / "first.csv", second = m_temp / "second.csv";
    runSave(c.locale, "/n", "Delimiter-Separated (CSV, TXT)", first);
    runSave(c.locale, "/n", "Delimiter-Separated (CSV, TXT)", second);
    EXPECT_EQ(savedNames(first), c.order);
    EXPECT_EQ(test::readFile(first), test::readFile(second));
  }
}

// The paper's sides in points (pdfinfo) or twips (RTF), shorter first.
std::pair<long, long> sides(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return {0, 0};
  const long a = std::lround(std::stod(match[1].str())), b = std::lround(std::stod(match[2].str()));
  return {std::min(a, b), std::max(a, b)};
}

TEST_F(LocaleOutputTest, WithoutAPrinterEveryOutputTakesTheLocalesPaper) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::writeFile(m_folder / "a.txt", "a");
  test::writeFile(m_folder / "b.txt", "bb");
  const std::regex pdfPage(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)");
  const std::regex rtfPaper(R"(\\paperw(\d+)\\paperh(\d+))");
  struct Case {
    const char* locale;
    std::pair<long, long> points;  // letter 8.5 x 11 in, A4 210 x 297 mm
    std::pair<long, long> twips;
  };
  const test::CompiledLocales locales({"en_US.UTF-8", "de_DE.UTF-8", "es_BO.UTF-8", "es_DO.UTF-8"});
  ASSERT_EQ(locales.missing(), "");
  for (const Case& c : {Case{"en_US.UTF-8", {612, 792}, {12240, 15840}}, Case{"de_DE.UTF-8", {595, 842}, {11906, 16838}},
                        Case{"es_BO.UTF-8", {612, 792}, {12240, 15840}}, Case{"es_DO.UTF-8", {595, 842}, {11906, 16838}}}) {
    SCOPED_TRACE(c.locale);
    for (const std::string type : {"Portable Doc Format (PDF)", "PDF Report"}) {
      const fs::path pdf = m_temp / "out.pdf";
      runSave(c.locale, "/y", type, pdf);
      EXPECT_EQ(sides(test::runCommand("pdfinfo " + test::shellQuoted(pdf) + " 2>&1"), pdfPage), c.points) << type;
    }
    const fs::path rtf = m_temp / "out.rtf";
    runSave(c.locale, "/y", "Document (RTF)", rtf);
    const auto [width, height] = sides(test::readFile(rtf), rtfPaper);
    EXPECT_NEAR(width, c.twips.first, 10);
    EXPECT_NEAR(height, c.twips.second, 10);
  }
}

} // namespace
