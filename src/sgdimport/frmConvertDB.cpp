#include "sgdimport/frmConvertDB.h"

#include "app/frmMain.h"

namespace sgdimport {

void ConvertSGD_Click(app::frmMain&) {}

} // namespace sgdimport
