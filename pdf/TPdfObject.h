#pragma once
// The base of every PDF value, and the resolver that numbers indirect objects.
//
// An object is direct (written in place) until the cross-reference table numbers it;
// from then on it is indirect: written once as "n g obj ... endobj" and referred to as
// "n g R" everywhere else. Containers never own an indirect object: they hold a
// TPdfVirtualObject that carries its number.

#include <cstdint>
#include <memory>

namespace foliant {

class TPdfWrite;

enum class TPdfObjectType : std::uint8_t { otDirect = 0, otIndirect = 1, otVirtual = 2 };

class TPdfObject {
public:
  TPdfObject() = default;
  virtual ~TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;

  [[nodiscard]] TPdfObjectType ObjectType() const { return m_type; }
  [[nodiscard]] std::int32_t ObjectNumber() const { return m_number; }
  [[nodiscard]] std::int32_t GenerationNumber() const { return m_generation; }
  [[nodiscard]] bool IsIndirect() const { return m_type == TPdfObjectType::otIndirect; }

  // Held back by the direct save until the end of the file (page tree, pages, fonts, ...).
  [[nodiscard]] bool SaveAtTheEnd() const { return m_saveAtTheEnd; }
  void SetSaveAtTheEnd(bool value) { m_saveAtTheEnd = value; }

  // Called by the cross-reference table: a number below 1 makes the object direct again.
  void AssignNumber(std::int32_t number);

  // "n g R" for an indirect or virtual object, else the value itself.
  void WriteTo(TPdfWrite& w);
  // "n g obj\n" value "\nendobj\n"; raises EPdfInvalidOperation "WriteValueTo" for a direct object.
  void WriteValueTo(TPdfWrite& w);
  // The value's own syntax. The base makes the object the writer's current object (for
  // the encryption key) when it is numbered; overrides call it first.
  virtual void WriteContent(TPdfWrite& w);
  // True when the text starts with a delimiter, so that no blank is needed before it.
  [[nodiscard]] virtual bool SelfDelimited() const { return false; }

protected:
  TPdfObject(TPdfObjectType type, std::int32_t number) : m_type(type), m_number(number) {}

private:
  TPdfObjectType m_type = TPdfObjectType::otDirect;
  std::int32_t m_number = -1;
  std::int32_t m_generation = 0;
  bool m_saveAtTheEnd = false;
};

// Numbers objects and finds them again by number (the cross-reference table).
class TPdfObjectMgr {
public:
  virtual ~TPdfObjectMgr() = default;
  // Takes ownership and numbers the object; returns it.
  virtual TPdfObject* AddObject(std::unique_ptr<TPdfObject> object) = 0;
  // The object of a number, or nullptr (unknown number, or already written and released).
  [[nodiscard]] virtual TPdfObject* GetObject(std::int32_t number) const = 0;
};

} // namespace foliant
