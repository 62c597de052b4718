/*
 * Builds the XMP metadata packet of a PDF/A-1 file as one string. BuildXmpPacket writes four
 * rdf:Description blocks, one per schema, and fills them through element for single values and
 * container for RDF Alt or Seq values. Both helpers skip empty values, so an empty field leaves no
 * tag at all. Every value passes through XmlEscape, which first sanitizes the UTF-8 and then turns
 * the five markup characters into entities and drops control characters.
 */
#include "pdf/PdfXmpMetadata.h"

#include "platform/base/Utf8.h"

namespace foliant {

std::string XmlEscape(std::string_view utf8) {
  const std::string clean = utf8::sanitized(utf8);
  std::string out;
  out.reserve(clean.size());
  // Runs on the sanitized text, so the loop only sees well-formed UTF-8 bytes. Example: "a<b"
  // becomes "a&lt;b".
  for (const char ch : clean) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // The unsigned cast keeps the bytes of multibyte characters (0x80 and up) from being read
        // as negative chars and dropped. Only C0 controls other than tab, LF and CR are left out.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') break;
        out += ch;
    }
  }
  return out;
}

namespace {

void element(std::string& out, std::string_view name, std::string_view value) {
  // An empty value writes nothing, so no empty tag appears.
  if (value.empty()) return;
  out += "<";
  out += name;
  out += ">";
  out += XmlEscape(value);
  out += "</";
  out += name;
  out += ">\n";
}

// dc:title and dc:description are language alternatives, dc:creator an ordered list.
void container(std::string& out, std::string_view name, std::string_view kind, std::string_view value) {
  if (value.empty()) return;
  out += "<" + std::string(name) + "><rdf:" + std::string(kind) + "><rdf:li";
  // Only Alt items carry a default language. For example, ("dc:creator", "Seq", "X") gives
  // <dc:creator><rdf:Seq><rdf:li>X</rdf:li></rdf:Seq></dc:creator>.
  if (kind == "Alt") out += " xml:lang=\"x-default\"";
  out += ">" + XmlEscape(value) + "</rdf:li></rdf:" + std::string(kind) + "></" + std::string(name) + ">\n";
}

} // namespace

std::string BuildXmpPacket(const TPdfXmpFields& f) {
  std::string x;
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"DevAru\">\n";
  x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
  element(x, "xmp:CreateDate", DateTimeToIso(f.CreateDate));
  element(x, "xmp:ModifyDate", DateTimeToIso(f.ModifyDate));
  element(x, "xmp:CreatorTool", f.CreatorTool);
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
  // The value is a non-empty literal, so this element is always written.
  element(x, "dc:format", "application/pdf");
  container(x, "dc:title", "Alt", f.Title);
  container(x, "dc:creator", "Seq", f.Creator);
  container(x, "dc:description", "Alt", f.Description);
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
  element(x, "pdf:Keywords", f.Keywords);
  element(x, "pdf:Producer", f.Producer);
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n";
  // The PDF/A identification is fixed to part 1, conformance A, whatever the fields hold.
  x += "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>A</pdfaid:conformance>\n";
  x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n";
  x += "<?xpacket end=\"w\"?>";
  return x;
}

} // namespace foliant
