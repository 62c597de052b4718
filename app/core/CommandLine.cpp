#include "app/core/CommandLine.h"

namespace foliant {

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& folderExists) {
  CommandLineRequest request;
  if (arguments.empty())
    return request;
  if (arguments.size() < 2 || arguments[1].empty() || !folderExists(arguments[1])) {
    request.folderError = true;
    return request;
  }
  request.folder = arguments[1];
  std::string option = arguments[0];
  for (char& c : option)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  request.recursive = option == "/Y";
  return request;
}

} // namespace foliant
