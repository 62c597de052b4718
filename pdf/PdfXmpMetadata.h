#pragma once
// The XMP packet of a PDF/A-1 file: the information entries restated in the XMP basic,
// Dublin Core, Adobe PDF and PDF/A identification schemas.

#include "pdf/PdfDate.h"

#include <string>
#include <string_view>

namespace foliant {

struct TPdfXmpFields {
  TPdfDateTime CreateDate;
  TPdfDateTime ModifyDate;
  std::string CreatorTool;  // UTF-8 texts; empty ones are left out
  std::string Title;
  std::string Creator;
  std::string Description;
  std::string Keywords;
  std::string Producer;
};

std::string BuildXmpPacket(const TPdfXmpFields& fields);
// Text as XML character data: markup characters as entities, characters XML cannot carry
// dropped, malformed UTF-8 replaced.
std::string XmlEscape(std::string_view utf8);

} // namespace foliant
