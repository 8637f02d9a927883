#include "ScanFiles.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace scan_test {

void makeFile(const QByteArray& path, const QByteArray& content) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) QDir().mkpath(QFile::decodeName(path.left(slash)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    if (!content.isEmpty()) {
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())),
                  ssize_t(content.size()));
    }
    ::close(fd);
}

namespace {
constexpr unsigned kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

NoReadOverride::NoReadOverride() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false) || !(data[0].effective & kOverride)) return;
    saved_ = data[0].effective;
    data[0].effective &= ~kOverride;
    lowered_ = capabilities(data, true);
    EXPECT_TRUE(lowered_) << "could not set aside root's right to read every folder";
}

NoReadOverride::~NoReadOverride() {
    if (!lowered_) return;
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) return;
    data[0].effective = saved_;
    capabilities(data, true);
}

void removeTree(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                ignored);
}

void makeUnreadableFolder(const QString& path) {
    QDir().mkpath(path);
    makeFile(path + QStringLiteral("/Hidden Game (1984)(Nobody).tap"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
}

} // namespace scan_test
