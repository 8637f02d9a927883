/*
 * Decides from its extension alone whether a file holds a Spectrum program: the extension is taken
 * from the name's last part, then found by binary search in a sorted lower-case table.
 */
#include "scan/SpectrumFiles.h"

#include <algorithm>
#include <array>

namespace scan {

namespace {

// Lower case, in order, so that a lookup is a binary search.
constexpr std::array<QStringView, 31> kExtensions = {
    u"csw", u"d40", u"d80", u"dck", u"dsk", u"fdi", u"hdf", u"img", u"ltp", u"mdr", u"mgt",
    u"opd", u"opu", u"pzx", u"rom", u"rzx", u"sad", u"scl", u"sna", u"snp", u"sp",  u"spc",
    u"sta", u"szx", u"tap", u"td0", u"trd", u"tzx", u"udi", u"z80", u"zxs"};

// The search starts after the last slash or backslash, so a dot in a folder name never counts:
// "a.b/tape" gives an empty view, and "game." gives an empty extension.
QStringView extensionOf(QStringView fileName) {
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const QStringView name = fileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

} // namespace

QString spectrumKind(QStringView fileName) {
    const QStringView ext = extensionOf(fileName);
    // Nothing longer than three letters is in the table, so such names are refused before the copy
    // and lowering.
    if (ext.isEmpty() || ext.size() > 3) return QString();
    const QString lower = ext.toString().toLower();
    const auto at = std::lower_bound(kExtensions.begin(), kExtensions.end(), QStringView(lower));
    if (at == kExtensions.end() || *at != QStringView(lower)) return QString();
    return lower.toUpper();
}

bool isZipArchive(QStringView fileName) {
    return extensionOf(fileName).compare(u"zip", Qt::CaseInsensitive) == 0;
}

} // namespace scan
