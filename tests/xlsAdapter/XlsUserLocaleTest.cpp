// The engine's format settings from the user's locale: a German locale (made with
// localedef when the system lacks it) reads "14.12.25 00:45" as a date and "1.234,5" as a
// number and shows German month names; the C locale keeps the US rules.

#include "tests/support/CompiledLocales.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsUserLocale.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formats/BuiltInFormats.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace foliant {
namespace {

constexpr const char* kGerman = "de_DE.UTF-8";

// Sets environment variables for one test and puts the old values back afterwards.
class TEnvironment {
public:
  ~TEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!m_saved.contains(name)) {
      const char* old = std::getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

class XlsUserLocale : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(m_locales.missing(), ""); }

  void TearDown() override { SetFormatSettings(TXlsFormatSettings::CLocale()); }

  // The value and the shown text of a text typed into a new workbook.
  std::pair<TXlsValue, std::string> Typed(std::string_view text) {
    TXLSFile file;
    file.CreateWorkbook();
    file.NewFile(1);
    file.SetCellFromTextNoFormat(1, 1, text, std::nullopt, std::nullopt);
    TColor color = 0;
    const TXlsValue value = file.GetCellValue(1, 1);
    return {value, file.FormatValue(value, file.GetFormatList(file.GetCellFormat(1, 1)).Format, color)};
  }

  TEnvironment environment;
  // The German locale, made when the system lacks it.
  test::CompiledLocales m_locales{kGerman};
};

TEST_F(XlsUserLocale, TheEnvironmentNamesEachCategory) {
  environment.Set("LC_ALL", nullptr);
  environment.Set("LC_NUMERIC", nullptr);
  environment.Set("LC_MONETARY", "");
  environment.Set("LC_TIME", "fr_FR.UTF-8");
  environment.Set("LANG", kGerman);
  const TXlsLocaleNames names = UserLocaleNames();
  EXPECT_EQ(names.Numeric, kGerman);
  EXPECT_EQ(names.Time, "fr_FR.UTF-8");
  EXPECT_EQ(names.Monetary, kGerman);
  environment.Set("LC_ALL", "C");
  EXPECT_EQ(UserLocaleNames().Time, "C");
}

TEST_F(XlsUserLocale, AGermanUserTypesGermanDatesAndNumbers) {
  environment.Set("LC_ALL", kGerman);
  const TXlsFormatSettings german = UserFormatSettings();
  EXPECT_EQ(german.DecimalSeparator, ",");
  EXPECT_EQ(german.ThousandSeparator, ".");
  EXPECT_EQ(german.DateSeparator, ".");
  EXPECT_EQ(german.ShortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(german.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(german.LongMonthNames[2], "M\xC3\xA4rz");
  EXPECT_EQ(german.CurrencyString, "\xE2\x82\xAC");
  SetFormatSettings(german);

  double expected = 0;
  ASSERT_TRUE(TryEncodeDate(2025, 12, 14, expected));
  const auto [date, dateText] = Typed("14.12.25 00:45");
  ASSERT_NE(date.Kind(), TXlsValueKind::Text) << dateText;
  EXPECT_DOUBLE_EQ(date.AsDouble(), expected + 45.0 / 1440);
  EXPECT_EQ(dateText, "14.12.2025 00:45");
  EXPECT_EQ(Typed("1.234,5"), std::pair(TXlsValue::Double(1234.5), std::string("1234,5")));
  EXPECT_EQ(Typed("1,5%").second, "1,50%");
  // Built-in dates and month names follow the locale too.
  TColor color = 0;
  EXPECT_EQ(FormatCellValue(TXlsValue::Double(expected), "mmmm yyyy", false, color), "Dezember 2025");
  EXPECT_EQ(FormatCellValue(TXlsValue::Double(expected), BuiltInFormatText(14, german).value_or(""), false, color),
            "14.12.2025");
}

TEST_F(XlsUserLocale, TheCLocaleKeepsTheUsRules) {
  environment.Set("LC_ALL", "C");
  SetFormatSettings(UserFormatSettings());
  EXPECT_EQ(GetFormatSettings().ShortDateFormat, TXlsFormatSettings::CLocale().ShortDateFormat);
  EXPECT_EQ(Typed("1.234,5").first, TXlsValue::Text("1.234,5"));
  EXPECT_EQ(Typed("14.12.25 00:45").first, TXlsValue::Text("14.12.25 00:45"));
  EXPECT_EQ(Typed("1,234.5").first, TXlsValue::Double(1234.5));
  const auto [date, dateText] = Typed("12/14/2025 12:45 AM");
  EXPECT_EQ(dateText, "12/14/2025 12:45 AM");
}

} // namespace
} // namespace foliant
