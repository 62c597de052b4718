/*
 * Expands "%s" and "%%" in one pass, copying every other character through.
 */
#include "platform/os/TOverwriteMode.h"

namespace foliant {

std::string FormatOverwriteQuestion(std::string_view message, const std::string& fileName) {
  std::string question;
  question.reserve(message.size() + fileName.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    // A trailing "%" is copied as it is; "%%s" gives the text "%s", since the skip passes the
    // second "%".
    if (message[i] == '%' && i + 1 < message.size() && (message[i + 1] == 's' || message[i + 1] == '%')) {
      question += message[i + 1] == 's' ? fileName : std::string("%");
      ++i;
    } else {
      question += message[i];
    }
  }
  return question;
}

} // namespace foliant
