#include "scan/DatFolder.h"

#include "shell/General.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace scan {

namespace {

const QString kDatFolderKey = QStringLiteral("Collection/DatFolder");

QString settingsFile() {
    return QDir(general::dataFolder()).filePath(QStringLiteral("collection.ini"));
}

} // namespace

QString datFolder() {
    return QSettings(settingsFile(), QSettings::IniFormat).value(kDatFolderKey).toString();
}

bool setDatFolder(const QString& folder) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(kDatFolderKey, folder);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString datIndexFile() {
    return QDir(general::dataFolder()).filePath(QStringLiteral("dats.index"));
}

std::optional<DatIndex> currentDatIndex(const BuildHooks& hooks) {
    const QString folder = datFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return openDatIndex(folder, datIndexFile(), hooks);
    if (!QFileInfo::exists(datIndexFile())) return std::nullopt;
    return DatIndex::load(datIndexFile());
}

} // namespace scan
