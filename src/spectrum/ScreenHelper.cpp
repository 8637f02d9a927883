// tapevault-screen PATH [MEMBER]: writes the 6912 bytes of the loading screen that the game
// file PATH holds to standard output and ends with 0; ends with 10 when the file holds none,
// 11 when it is refused (too large once unpacked, too many blocks, a sampled recording) and 12
// when the library's memory passes its budget. Tapevault runs it for every game file it shows,
// with limits on its memory and time, so that nothing in a file can reach the catalogue's
// process. MEMBER, the name of a file inside a zip archive, is not read yet.
#include "spectrum/ScreenFile.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: tapevault-screen GAME-FILE\n", stderr);
        return spectrum::ScreenUsage;
    }
    if (argc == 3) {
        std::fputs("tapevault-screen: reading a member of an archive is not supported\n", stderr);
        return spectrum::ScreenUsage;
    }
    spectrum::prepareLibrary();
    std::string screen;
    const spectrum::ScreenExit result = spectrum::readScreen(argv[1], screen);
    if (result != spectrum::ScreenFound) return result;
    size_t written = 0;
    while (written < screen.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, screen.data() + written, screen.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return spectrum::ScreenNone;
        written += size_t(n);
    }
    return spectrum::ScreenFound;
}
