#include "pdf/TPdfStream.h"

#include "pdf/PdfDeflate.h"
#include "pdf/TPdfValues.h"

namespace foliant {
namespace {
// Below this size deflating does not pay for the filter entry.
constexpr std::size_t kMinDeflateSize = 100;
} // namespace

TPdfStream::TPdfStream(const TPdfObjectMgr* objectMgr, bool compress)
    : m_attributes(objectMgr), m_filter(compress ? "FlateDecode" : "") {
  m_attributes.AddNumber("Length", 0);
}

void TPdfStream::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  std::string data = m_writer.TakeData();
  if (m_filter == "FlateDecode") {
    if (data.size() >= kMinDeflateSize)
      data = PdfDeflate(data);
    else
      m_filter.clear();
  }
  if (auto* length = m_attributes.ValueAs<TPdfNumber>("Length"))
    length->SetValue(static_cast<std::int64_t>(data.size()));
  else
    m_attributes.AddNumber("Length", static_cast<std::int64_t>(data.size()));
  if (!m_filter.empty()) m_attributes.AddName("Filter", m_filter);
  w.Add("<<");
  m_attributes.WritePairs(w);
  if (m_secondary != nullptr) m_secondary->WritePairs(w);
  w.Add(">>");
  if (!m_doNotEncrypt) w.EncryptInPlace(data);
  // The line end before "endstream" is not counted in /Length (PDF Reference 7.3.8.1);
  // PDF/A-1 requires it.
  w.Add("\nstream\n").Add(data).Add("\nendstream");
}

} // namespace foliant
