#include "spectrum/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spectrum {

namespace {

// How far past the size the file stated a read looks, in case it grew.
constexpr std::int64_t kProbe = 65536;

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

FileRead failed(std::string& out, FileRead status) {
    out.clear();
    out.shrink_to_fit();
    return status;
}

} // namespace

FileRead readRegularFile(const char* path, std::int64_t maxBytes, std::string& out,
                         std::size_t spare) {
    out.clear();
    if (!path || !*path) return FileRead::Missing;
    Descriptor d;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    d.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return FileRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
    if (st.st_size > maxBytes) return FileRead::TooLarge;
    // A regular file never blocks; reads stay bounded even when the file grows meanwhile. The
    // room for a look past the end (and the caller's spare room) is taken at once: growing
    // the buffer later would copy the file.
    out.reserve(size_t(st.st_size) + std::max<size_t>(spare, kProbe) + 1);
    out.resize(size_t(st.st_size));
    std::int64_t got = 0;
    for (;;) {
        if (got == std::int64_t(out.size())) {
            if (got > maxBytes) return failed(out, FileRead::TooLarge);
            out.resize(size_t(std::min<std::int64_t>(maxBytes + 1, got + kProbe)));
            if (got == std::int64_t(out.size())) return failed(out, FileRead::TooLarge);
        }
        const ssize_t n = ::read(d.fd, out.data() + got, out.size() - size_t(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(out, FileRead::Unreadable);
        }
        if (n == 0) break;
        got += n;
    }
    if (got > maxBytes) return failed(out, FileRead::TooLarge);
    out.resize(size_t(got));
    return FileRead::Ok;
}

} // namespace spectrum
