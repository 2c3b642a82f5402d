#pragma once
// What must happen before the QApplication object exists, shared by the
// program and the ui tests (web engine attributes, URL schemes).
namespace trelvix::ui {

void PrepareBeforeApplication();

}  // namespace trelvix::ui
