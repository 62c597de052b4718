/*
 * Turns pipe-separated name and pattern pairs into Qt name filters.
 */
#include "app/SaveDialogFilter.h"

#include <QString>

namespace foliant {

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = QString::fromUtf8(filter).split(u'|');
  QStringList filters;
  // A trailing name without a pattern is dropped: "A|*.a|B" gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
  return filters;
}

} // namespace foliant
