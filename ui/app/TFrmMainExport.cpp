// TFrmMain: Save file and Convert to KMZ.
#include "TFrmMain.h"

namespace trelvix::ui {

void TFrmMain::ButtonSaveFileClick() {}

void TFrmMain::ButtonKMZClick() {}

}  // namespace trelvix::ui
