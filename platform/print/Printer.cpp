#include "platform/print/Printer.h"

namespace foliant {

PaperDimensions paperDimensions(PaperSize paper) {
  switch (paper) {
  case PaperSize::A3: return {297, 420};
  case PaperSize::A5: return {148, 210};
  case PaperSize::Letter: return {215.9, 279.4};
  case PaperSize::Legal: return {215.9, 355.6};
  case PaperSize::A4:
  default: return {210, 297};
  }
}

} // namespace foliant
