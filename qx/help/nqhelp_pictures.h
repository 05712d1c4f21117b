// The help viewer's pictures: the window's icon, an ICON resource that
// scripts/make-pictures draws (it reads the number from this file), and the
// framework's About picture, the "BINARY" resource that the interface
// editor's library carries into every program linking it.
#pragma once

constexpr int nqhelp_icon_resource = 2099;
constexpr int nqhelp_about_picture_resource = 2025;
// The About picture's width in interface units.
constexpr double nqhelp_about_picture_units = 7;
