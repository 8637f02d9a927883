#include "search/frmSearch.h"

#include "app/frmMain.h"

namespace search {

void Show_Search(app::frmMain&) {}

} // namespace search
