#include "app/listing/SizeText.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace foliant::listing {
namespace {

// The float pattern "#.##": rounded to two decimals, trailing zeros and a bare point
// dropped, and an empty integer part left out ("0.5" is ".5", 0 is "").
QString hashPattern(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(value));
  QString text = QString::fromLatin1(buffer);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  if (text.startsWith(QLatin1String("0"))) text.remove(0, 1);
  if (text.isEmpty()) return text;
  text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
  return value < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString FormatFileSize(std::int64_t size) {
  constexpr double kKilo = 1024.0;
  constexpr std::int64_t kMega = std::int64_t{1} << 20;
  constexpr std::int64_t kGiga = std::int64_t{1} << 30;
  const double value = static_cast<double>(size);
  if (size > kGiga) return hashPattern(value / static_cast<double>(kGiga)) + QStringLiteral(" GB");
  if (size > kMega) return hashPattern(value / static_cast<double>(kMega)) + QStringLiteral(" MB");
  if (size > 1024) return hashPattern(value / kKilo) + QStringLiteral(" KB");
  return hashPattern(value) + QStringLiteral(" bytes");
}

} // namespace foliant::listing
