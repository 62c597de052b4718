#pragma once
// The program's icon, drawn from one list of shapes so that the scalable SVG, the PNG sizes
// installed under share/icons/hicolor (as kProgramIconName, prefs/ProductInfo.h)
// and the window icon show the same picture: a page of
// list lines in front of an open folder.

#include <QImage>

#include <string>

namespace foliant {

// The icon as an SVG document (a 64 x 64 view box).
[[nodiscard]] std::string ProgramIconSvg();

// The icon drawn anti-aliased on a transparent square of `size` pixels.
[[nodiscard]] QImage ProgramIconImage(int size);

} // namespace foliant
