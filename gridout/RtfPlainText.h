#pragma once
// The plain text of an RTF document, as a rich-edit control would give it: the text of
// its paragraphs separated by CR LF, without font tables, pictures or other destinations.

#include <string>
#include <string_view>

namespace foliant {

// Never throws on malformed input: unbalanced groups and stray characters are read as far
// as they make sense. Characters escaped as \'hh are read in Windows-1252; \uN as Unicode.
std::string RtfToPlainText(std::string_view rtf);

} // namespace foliant
