#pragma once

#include <QString>
#include <QStringView>

// Which files hold a Spectrum program, by extension: the tapes, snapshots, disk images,
// cartridges and recordings that the Spectrum library reads. Screens (SCR, MLT), poke files,
// sound files (WAV: any recording would pass) and compressed files are not programs; zip
// archives are looked into instead (see Zip.h).
namespace scan {

// The kind in upper case ("TAP", "TZX", "Z80", "DSK"), from the extension after the last dot
// of the file's own name (after the last slash of either kind, as archive member names have
// them); empty for a file that holds no Spectrum program.
QString spectrumKind(QStringView fileName);
inline bool isSpectrumFile(QStringView fileName) {
    return !spectrumKind(fileName).isEmpty();
}

// A name ending in ".zip", in any letter case.
bool isZipArchive(QStringView fileName);

} // namespace scan
