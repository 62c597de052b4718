#pragma once
// A C++ object in front of a dictionary owned by the cross-reference table (catalog,
// information, fonts, outline entries). Wrapped dictionaries are written at the end of
// the file, once everything they describe is known.

#include "pdf/TPdfDictionary.h"

namespace foliant {

class TPdfDictionaryWrapper {
public:
  virtual ~TPdfDictionaryWrapper() = default;
  [[nodiscard]] TPdfDictionary* Data() const { return m_data; }
  void SetData(TPdfDictionary* data) {
    m_data = data;
    if (data != nullptr) data->SetSaveAtTheEnd(true);
  }

private:
  TPdfDictionary* m_data = nullptr;
};

} // namespace foliant
