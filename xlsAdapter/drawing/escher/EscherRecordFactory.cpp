/*
 * Chooses the record class for a header read from a file and builds it through the constructor
 * that every record class has. A container header (version 0xF) is dispatched by type through
 * ContainerMaker, and an atom header through AtomMaker. Types without a class of their own become
 * plain container or plain data records, so every header yields an object. Because the class
 * depends on both the version and the type, the same type number can produce different classes.
 */
#include "xlsAdapter/drawing/escher/EscherRecordFactory.h"

#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"
#include "xlsAdapter/drawing/escher/EscherOPTRecord.h"
#include "xlsAdapter/drawing/escher/EscherRuleRecords.h"
#include "xlsAdapter/drawing/escher/EscherSPRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpgrContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSplitMenuRecord.h"

namespace foliant {
namespace {

// Gives each class one function matching TMaker, so the switches can return a pointer instead of
// constructing the record in every case.
template <typename T>
std::unique_ptr<TEscherRecord> Make(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                    TEscherDwgCache* dwgCache, TEscherContainerRecord* parent) {
  return std::make_unique<T>(header, groupCache, dwgCache, parent);
}

using TMaker = std::unique_ptr<TEscherRecord> (*)(const TEscherRecordHeader&, TEscherDwgGroupCache*,
                                                  TEscherDwgCache*, TEscherContainerRecord*);

TMaker ContainerMaker(std::uint16_t type) {
  switch (type) {
    case EscherType::BStoreContainer:
      return Make<TEscherBStoreRecord>;
    case EscherType::SpgrContainer:
      return Make<TEscherSpgrContainerRecord>;
    case EscherType::SpContainer:
      return Make<TEscherSpContainerRecord>;
    case EscherType::SolverContainer:
      return Make<TEscherSolverContainerRecord>;
    default:
      // Container types with no specific class, such as DggContainer or DgContainer, end up here.
      return Make<TEscherPlainContainerRecord>;
  }
}

TMaker AtomMaker(std::uint16_t type) {
  switch (type) {
    case EscherType::Dgg:
      return Make<TEscherDggRecord>;
    case EscherType::BSE:
      return Make<TEscherBSERecord>;
    case EscherType::Dg:
      return Make<TEscherDgRecord>;
    case EscherType::Sp:
      return Make<TEscherSPRecord>;
    case EscherType::OPT:
      return Make<TEscherOPTRecord>;
    case EscherType::ClientTextBox:
      return Make<TEscherClientTextBoxRecord>;
    case EscherType::ClientAnchor:
      return Make<TEscherClientAnchorRecord>;
    case EscherType::ClientData:
      return Make<TEscherClientDataRecord>;
    case EscherType::ConnectorRule:
      return Make<TEscherConnectorRuleRecord>;
    case EscherType::AlignRule:
      return Make<TEscherAlignRuleRecord>;
    case EscherType::ArcRule:
      return Make<TEscherArcRuleRecord>;
    case EscherType::CalloutRule:
      return Make<TEscherCalloutRuleRecord>;
    case EscherType::SplitMenuColors:
      return Make<TEscherSplitMenuRecord>;
    default:
      // Atom types not listed, Spgr among them, become plain data records.
      return Make<TEscherPlainDataRecord>;
  }
}

} // namespace

std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                                                  TEscherDwgCache* dwgCache, TEscherContainerRecord* parent) {
  // For example, Pre 0x000F with type 0xF004 gives an SpContainer record, while Pre 0x0002 with
  // the same type gives a plain data record. An Align Rule header fails here, because its
  // constructor raises.
  const TMaker make = header.IsContainer() ? ContainerMaker(header.Id) : AtomMaker(header.Id);
  return make(header, groupCache, dwgCache, parent);
}

} // namespace foliant
