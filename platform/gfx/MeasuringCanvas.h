#pragma once
// A canvas that keeps state and measures text but draws nothing: for laying out or counting
// pages without a device, at a chosen resolution.

#include "platform/gfx/Canvas.h"

namespace foliant {

class MeasuringCanvas final : public Canvas {
public:
  explicit MeasuringCanvas(const DeviceInfo& device) : Canvas(device) {}
  [[nodiscard]] bool paints() const override { return false; }
};

} // namespace foliant
