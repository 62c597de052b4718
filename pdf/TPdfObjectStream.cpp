/*
 * Gathers pointers to numbered objects without owning them, so each one must outlive the write.
 * WriteContent serialises every object into a body buffer while it records "number offset" pairs.
 * It then puts the pair table ahead of the bodies and writes the result as an ordinary stream.
 */
#include "pdf/TPdfObjectStream.h"

#include "pdf/EPdfError.h"

namespace foliant {

TPdfObjectStream::TPdfObjectStream(const TPdfObjectMgr* objectMgr) : TPdfXObject(objectMgr, true) {
  Attributes().AddName("Type", "ObjStm");
}

std::int32_t TPdfObjectStream::AddObject(TPdfObject& object) {
  // Only indirect objects have a number to list in the header, and a stream cannot be stored
  // inside an object stream.
  if (!object.IsIndirect() || dynamic_cast<TPdfStream*>(&object) != nullptr)
    throw EPdfInvalidOperation("TPdfObjectStream: only numbered objects other than streams");
  m_objects.push_back(&object);
  return static_cast<std::int32_t>(m_objects.size() - 1);
}

void TPdfObjectStream::WriteContent(TPdfWrite& w) {
  TPdfWrite offsets;
  TPdfWrite bodies;
  for (TPdfObject* object : m_objects) {
    // Offsets count from the first body byte: the first object is at 0, and the second at the
    // first body's length plus one for the newline.
    offsets.AddIntSpaced(object->ObjectNumber()).AddIntSpaced(static_cast<std::int64_t>(bodies.Position()));
    object->WriteContent(bodies);
    bodies.Add('\n');
  }
  Attributes().AddNumber("N", static_cast<std::int64_t>(m_objects.size()));
  // /First is the length of the pair table, so a reader finds each object at First plus its
  // offset.
  Attributes().AddNumber("First", static_cast<std::int64_t>(offsets.Position()));
  Writer().Add(offsets.Data()).Add(bodies.Data());
  // The base write emits the dictionary, so /N and /First must be set before this call.
  TPdfStream::WriteContent(w);
}

} // namespace foliant
