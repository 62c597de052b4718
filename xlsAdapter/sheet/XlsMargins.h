#pragma once
// Page margins of a sheet in inches, as the file facade exchanges them.

namespace foliant {

struct TXlsMargins {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  double Header = 0;
  double Footer = 0;
  friend bool operator==(const TXlsMargins&, const TXlsMargins&) = default;
};

// The margins of a sheet without margin records: 19 mm left and right, 25 mm top and bottom.
inline constexpr double kDefaultSideMargin = 0.7480314960629921;
inline constexpr double kDefaultTopBottomMargin = 0.984251968503937;

} // namespace foliant
