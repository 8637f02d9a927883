#pragma once

namespace app {
class frmMain;
}

namespace search {

// Opens the Search window modally over the main window.
void Show_Search(app::frmMain& main);

} // namespace search
