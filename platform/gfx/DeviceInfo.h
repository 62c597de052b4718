#pragma once
// What a canvas knows of the device under it: its resolution and the size of its drawing
// surface in pixels (for a printer, the printable area; for a metafile page, the page).

namespace foliant {

struct DeviceInfo {
  int dpiX = 96;
  int dpiY = 96;
  int width = 0;  // pixels
  int height = 0; // pixels
  bool operator==(const DeviceInfo&) const = default;
};

} // namespace foliant
