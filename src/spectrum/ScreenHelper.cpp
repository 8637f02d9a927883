// tapevault-screen PATH [MEMBER]: writes the 6912 bytes of the loading screen that the game
// file PATH holds to standard output and ends with 0; ends with 10 when the file holds none,
// 11 when it is refused (too large once unpacked, too many blocks, a sampled recording) and 12
// when the library's memory passes its budget. With MEMBER, PATH is a zip archive and MEMBER
// the file in it to read.
//
// tapevault-screen --machine PATH: writes the name of the machine the snapshot PATH was taken
// on ("48K", "128K", "+2A"...) instead, or ends with 10 when it is no snapshot of such a machine.
//
// tapevault-screen --serve: what Tapevault runs, once, for every file it shows: requests on
// standard input, answers on standard output, each file read in a process of its own with
// limits on its memory and time (ScreenServer.h), so that nothing in a file can reach the
// catalogue's process.
#include "spectrum/ScreenFile.h"
#include "spectrum/ScreenServer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
int writeOut(const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return spectrum::ScreenNone;
        written += size_t(n);
    }
    return spectrum::ScreenFound;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) return spectrum::serveScreens();
    if (argc == 3 && std::strcmp(argv[1], "--machine") == 0) {
        spectrum::prepareLibrary();
        std::string machine;
        const spectrum::ScreenExit result = spectrum::readSnapshotMachine(argv[2], machine);
        return result == spectrum::ScreenFound ? writeOut(machine) : result;
    }
    if (argc < 2 || argc > 3) {
        std::fputs("usage: tapevault-screen GAME-FILE [MEMBER] | --machine GAME-FILE | --serve\n",
                   stderr);
        return spectrum::ScreenUsage;
    }
    spectrum::prepareLibrary();
    spectrum::FileToRead file;
    file.path = argv[1];
    if (argc == 3) {
        file.member = argv[2];
        file.archive = true;
    }
    std::string screen;
    const spectrum::ScreenExit result = spectrum::readScreen(file, screen);
    if (result != spectrum::ScreenFound) return result;
    return writeOut(screen);
}
