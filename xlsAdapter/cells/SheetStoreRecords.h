#pragma once
// The record classes of a worksheet's stores: ROW, DIMENSIONS, COLINFO, MERGEDCELLS, CF and
// DVAL. (CONDFMT and the page-break records are read as plain records: their stores take
// the bytes.)

namespace foliant {

class TRecordFactory;

void RegisterSheetStoreRecords(TRecordFactory& factory);

} // namespace foliant
