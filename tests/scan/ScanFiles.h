#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Building folder trees for the scan tests.
namespace scan_test {

// Creates the file (and the folders on its way) with the given content. `path` is bytes,
// so names that are not valid UTF-8 can be made.
void makeFile(const QByteArray& path, const QByteArray& content = {});
inline void makeFile(const QString& path, const QByteArray& content = {}) {
    makeFile(path.toUtf8(), content);
}

// While it lives, the test cannot read folders it has no permission for, even when it runs
// as root: root's right to read anything is set aside for this thread.
class NoReadOverride {
public:
    NoReadOverride();
    ~NoReadOverride();
    NoReadOverride(const NoReadOverride&) = delete;
    NoReadOverride& operator=(const NoReadOverride&) = delete;

private:
    bool lowered_ = false;
    unsigned saved_ = 0;
};

// Small but whole contents for a game file of the name's kind (.tap, .tzx, .sna, .z80, in any
// letter case): a tape of a header and a data block, a 48K snapshot. Empty for other names.
QByteArray gameFileContents(const QString& name);

// Removes the folder and everything in it, names that are not UTF-8 included (the
// toolkit's own removal cannot see those).
void removeTree(const QString& path);

// A folder nobody may read (mode 000); the test's override is lowered separately.
void makeUnreadableFolder(const QString& path);

} // namespace scan_test
