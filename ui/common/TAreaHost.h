#pragma once
// What the main window hands every area first: the window that owns it (the
// parent of its dialogs and messages) and the desktop it asks for file
// dialogs, message boxes and error texts. Each area's host adds its own.
#include <functional>

class QWidget;

namespace trelvix::ui {

class TDesktop;

struct TAreaHost {
    QWidget* Window = nullptr;
    std::function<TDesktop&()> Desktop;
};

}  // namespace trelvix::ui
