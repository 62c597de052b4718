#pragma once
// The record classes of the drawing engine by id: MSODRAWINGGROUP, MSODRAWING, NOTE and the
// chart records BEGIN, END and AI.

namespace foliant {

class TRecordFactory;

void RegisterDrawingRecordClasses(TRecordFactory& factory);

} // namespace foliant
