#pragma once

#include <QString>

namespace ui {
class Prompts;
}

namespace sgdimport {

// "View File": shows the SGD file in the viewer library, which is loaded only now, so that
// Tapevault runs without it. A failure is shown in a box.
void viewFile(ui::Prompts& prompts, const QString& file);

} // namespace sgdimport
