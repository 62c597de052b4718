/*
 * Each scalar first writes through TPdfObject::WriteContent and then adds its text: "null", "true"
 * or "false", a decimal integer, or a real in AddReal's trimmed two-decimal form.
 */
#include "pdf/TPdfValues.h"

#include "pdf/TPdfWrite.h"

namespace foliant {

void TPdfNull::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add("null");
}

void TPdfBoolean::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.Add(m_value ? "true" : "false");
}

void TPdfNumber::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.AddInt(m_value);
}

void TPdfReal::WriteContent(TPdfWrite& w) {
  TPdfObject::WriteContent(w);
  w.AddReal(m_value);
}

} // namespace foliant
