#pragma once
// Adds the drawing of one metafile to another without replaying either: the records of
// `overlay` (between its header and EMR_EOF) are inserted before the EMR_EOF of `page`, their
// object handles renumbered above the page's, and the page header's bounds, byte, record
// and handle counts updated. Used to stamp text (page numbers) onto finished pages.
//
// The overlay is played in the device-context state the page is in at its end. A page
// whose recording ends with every Canvas::save() restored is back in the initial state,
// which is the state a fresh EmfRecorder assumes, so an overlay recorded on its own draws
// exactly as recorded.
//
// Both inputs are checked by EmfReader; an overlay with records whose object handles cannot
// be renumbered (regions, colour spaces) raises EmfFormatError.

#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

std::vector<std::uint8_t> appendEmfDrawing(std::span<const std::uint8_t> page, std::span<const std::uint8_t> overlay);

// The parts of a page that adding drawing rewrites: its EMR_HEADER record, the records
// added so far and its EMR_EOF record. The page's other records (the body, between the
// header and the added records) are never touched, so they can stay packed.
struct EmfEnds {
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> added;
  std::vector<std::uint8_t> eof;
};

// appendEmfDrawing on the ends of a page whose body is `bodyBytes` long: the same bytes
// come out when the parts are joined (header, body, added, eof). The header's totals
// (records, handles, bounds) are taken as they stand.
void appendEmfDrawing(EmfEnds& page, std::uint64_t bodyBytes, std::span<const std::uint8_t> overlay);
// The page's bytes: header, body, added records, EMR_EOF.
std::vector<std::uint8_t> joinEmf(const EmfEnds& page, std::span<const std::uint8_t> body);

} // namespace foliant
