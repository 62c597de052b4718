/*
 * Makes a file name from a report caption by dropping every '.', '/', ':' and '\', then trailing
 * blanks and dashes, then blanks at both ends.
 */
#include "report/pdfexport/SafeFileNameFromCaption.h"

#include "report/pdfexport/TrimBlanks.h"

namespace foliant {

std::string SafeFileNameFromCaption(std::string_view caption) {
  std::string name;
  name.reserve(caption.size());
  for (const char c : caption)
    if (c != '.' && c != '/' && c != ':' && c != '\\')
      name += c;
  while (!name.empty() && (name.back() == ' ' || name.back() == '-'))
    name.pop_back();
  return std::string(TrimBlanks(name));
}

} // namespace foliant
