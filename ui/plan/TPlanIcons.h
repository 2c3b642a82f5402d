#pragma once
// The five 16 x 16 plan entry icons, indexed by MODE: 0 a red alarm clock,
// 1 a grey alarm clock, 2 a runner, 3 a cyclist, 4 a swimmer. Drawn here so
// no picture files are needed; each window keeps its own copy.
#include <QPixmap>

#include <array>

namespace trelvix::ui {

using TPlanIcons = std::array<QPixmap, 5>;
TPlanIcons MakePlanIcons();

}  // namespace trelvix::ui
