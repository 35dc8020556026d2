// A sample window skinned by the skin engine's own frame and control painters, to look at a
// skin as the program's windows will show it.
#pragma once

#include <QImage>

namespace kelpo::skin {
class TSkinData;
}

namespace kelpo::skin::tools {

// Active window above, inactive below, each W x H with a menu bar and a few controls.
QImage skinPreview(TSkinData& data, int width = 440, int height = 250);

}  // namespace kelpo::skin::tools
