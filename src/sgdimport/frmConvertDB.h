#pragma once

namespace app {
class frmMain;
}

namespace sgdimport {

// The Convert button of the Utilities tab: asks, picks an SGD file and opens the import.
void ConvertSGD_Click(app::frmMain& main);

} // namespace sgdimport
