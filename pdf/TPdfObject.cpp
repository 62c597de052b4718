/*
 * Switches an object between direct and indirect form and writes it in one of three shapes: the
 * value in place, an "n g R" reference, or the full numbered definition.
 */
#include "pdf/TPdfObject.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfWrite.h"

namespace foliant {

void TPdfObject::AssignNumber(std::int32_t number) {
  m_number = number;
  // 0 or -1 makes the object direct; 5 makes it indirect.
  m_type = number < 1 ? TPdfObjectType::otDirect : TPdfObjectType::otIndirect;
}

void TPdfObject::WriteTo(TPdfWrite& w) {
  if (m_type == TPdfObjectType::otDirect) {
    WriteContent(w);
    return;
  }
  // Indirect and virtual objects are written only as a reference, such as "12 0 R".
  w.AddIntSpaced(m_number).AddIntSpaced(m_generation).Add('R');
}

void TPdfObject::WriteValueTo(TPdfWrite& w) {
  if (m_type != TPdfObjectType::otIndirect) throw EPdfInvalidOperation("WriteValueTo");
  w.AddIntSpaced(m_number).AddIntSpaced(m_generation).Add("obj\n");
  WriteContent(w);
  w.Add("\nendobj\n");
}

void TPdfObject::WriteContent(TPdfWrite& w) {
  // Only a positive number is registered as the current object, so direct values keep the
  // enclosing object's setting.
  if (m_number > 0) w.SetCurrentObject(m_number, m_generation);
}

} // namespace foliant
