#include "app/DataFolder.h"

#include "app/RunningInstance.h"
#include "app/StaleLock.h"
#include "db/Database.h"
#include "db/Layout.h"
#include "maintenance/FileOps.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace app {

namespace {

const QString kTitle = QStringLiteral("Tapevault");

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

void critical(ui::Prompts& prompts, const QString& text) {
    prompts.message(text, kTitle, ui::Buttons::Ok, ui::Icon::Critical);
}

// Something (a file, a folder, even a dangling link) already has this name.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A folder in the data folder for building a file that then takes its final name in one
// rename, so the catalogue is never seen half-written. Removed with everything left in it.
QString stagingTemplate() {
    return QDir(general::dataFolder()).filePath(QStringLiteral(".staging-XXXXXX"));
}

void check(const std::error_code& ec) {
    if (ec) throw db::DbError(ec.value(), maintenance::describe(ec));
}

// Copies the catalogue file `from` to `to` as one complete file. A journal beside it (left by
// a run that ended without closing the catalogue) is copied too and merged into the copy; the
// old files are only read.
void copyCatalogue(const QString& from, const QString& to) {
    QTemporaryDir staging(stagingTemplate());
    if (!staging.isValid()) throw db::DbError(SQLITE_CANTOPEN, staging.errorString());
    const QString staged = staging.filePath(QStringLiteral("copy.mdb"));
    check(maintenance::replaceWithCopy(from, staged));
    const QString journal = from + QStringLiteral("-wal");
    if (QFileInfo(journal).isFile()) {
        check(maintenance::replaceWithCopy(journal, staged + QStringLiteral("-wal")));
        // Opening and closing the copy moves what its journal holds into it.
        try {
            db::Database copy;
            copy.open(staged);
        } catch (const db::DbError&) {
            // Not a catalogue after all: it is copied as it is, and the start-up says so.
        }
    }
    check(maintenance::replaceByRename(staged, to));
}

// Copies the catalogue (and its backup) of an earlier build kept beside the program, once.
// Returns false when there was none to copy.
bool moveIn(ui::Prompts& prompts) {
    const QString oldFolder = general::programFolder();
    const QString oldCatalogue = QDir(oldFolder).filePath(db::kDatabaseFileName);
    if (!QFileInfo(oldCatalogue).isFile()) return false;
    if (QFileInfo(oldFolder).canonicalFilePath() ==
        QFileInfo(general::dataFolder()).canonicalFilePath())
        return false;
    const QString oldBackup = QDir(oldFolder).filePath(QFileInfo(general::backupPath()).fileName());
    const bool withBackup = QFileInfo(oldBackup).isFile() && !taken(general::backupPath());
    try {
        // The backup first: the catalogue's arrival marks the move as done.
        if (withBackup) copyCatalogue(oldBackup, general::backupPath());
        copyCatalogue(oldCatalogue, general::databasePath());
    } catch (const db::DbError& e) {
        critical(prompts, QStringLiteral("The catalogue found in %1 could not be copied to your "
                                         "data folder, %2. %3")
                              .arg(QDir::toNativeSeparators(oldFolder),
                                   QDir::toNativeSeparators(general::dataFolder()), e.description));
        return true;
    }
    prompts.message(
        QStringLiteral("Tapevault now keeps its catalogue in your data folder, %1.\n")
                .arg(QDir::toNativeSeparators(general::dataFolder())) +
            (withBackup ? QStringLiteral("The catalogue and its backup found in %1 have been "
                                         "copied there; the old files are left as they were.")
                        : QStringLiteral("The catalogue found in %1 has been copied there; the "
                                         "old file is left as it was."))
                .arg(QDir::toNativeSeparators(oldFolder)),
        kTitle, ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

// Writes the delivered catalogue: every table, the magazine issues, one settings row.
void deliverCatalogue(ui::Prompts& prompts) {
    try {
        QTemporaryDir staging(stagingTemplate());
        if (!staging.isValid()) throw db::DbError(SQLITE_CANTOPEN, staging.errorString());
        const QString staged = staging.filePath(QStringLiteral("new.mdb"));
        db::createDatabaseFile(staged);
        check(maintenance::replaceByRename(staged, general::databasePath()));
    } catch (const db::DbError& e) {
        critical(prompts, QStringLiteral("A new catalogue could not be written to your data "
                                         "folder, %1. %2")
                              .arg(QDir::toNativeSeparators(general::dataFolder()), e.description));
    }
}

// Why a file cannot be written in `folder`, as the system says it (QLockFile keeps only that
// it failed): a file of a lock's size is made there, written and removed. Empty when that
// works after all.
QString writeError(const QString& folder) {
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    const QByteArray bytes(256, '\n');
    int error = 0;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size()))
        error = errno ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    return error ? systemError(error) : QString();
}

// Whether the catalogue can be opened to be read, without writing anything.
bool catalogueReadable() {
    try {
        db::Database catalogue;
        catalogue.open(general::databasePath(), db::Database::Access::ReadOnly);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

std::unique_ptr<QLockFile> claimDataFolder(ui::Prompts& prompts, bool* alreadyRunning,
                                           bool* viewOnly) {
    if (alreadyRunning) *alreadyRunning = false;
    if (viewOnly) *viewOnly = false;
    const QString folder = general::dataFolder();
    auto refuse = [&](const QString& why) {
        critical(prompts, QStringLiteral("Tapevault cannot use its data folder, %1. %2")
                              .arg(QDir::toNativeSeparators(folder), why));
        return nullptr;
    };
    // The lock cannot be written (a full disk, a folder of someone else's, a read-only file
    // system): the system's reason, and where the catalogue can be read, viewing it.
    auto cannotWrite = [&]() -> std::nullptr_t {
        QString why = writeError(folder);
        if (why.isEmpty()) why = QStringLiteral("the folder cannot be written to");
        if (!viewOnly || !catalogueReadable())
            return refuse(QStringLiteral("Its lock file cannot be written: %1.").arg(why));
        *viewOnly = true;
        prompts.message(QStringLiteral("Tapevault cannot write to its data folder, %1: %2.\nThe "
                                       "catalogue is open for viewing only; nothing can be "
                                       "changed until the folder can be written to again.")
                            .arg(QDir::toNativeSeparators(folder), why),
                        kTitle, ui::Buttons::Ok, ui::Icon::Exclamation);
        return nullptr;
    };
    std::error_code made;
    if (folder.isEmpty()) return refuse(QStringLiteral("The folder could not be created."));
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made)
        return refuse(QStringLiteral("The folder could not be created: %1.")
                          .arg(maintenance::describe(made)));
    const QString path = QDir(folder).filePath(kLockFileName);
    auto lock = std::make_unique<QLockFile>(path);
    // Held for the whole run, however long: only a lock whose program has gone is stale.
    lock->setStaleLockTime(0);
    bool fromOtherComputer = false;
    QString otherHost;
    // QLockFile takes over the lock of a program that ended on this machine; anything else in
    // the lock's place is looked at here. A few rounds: another start may race this one.
    for (int round = 0; round < 3; ++round) {
        if (lock->tryLock(0)) {
            if (fromOtherComputer)
                prompts.message(
                    QStringLiteral("The data folder %1 was locked by Tapevault on another "
                                   "computer%2. Tapevault has taken the lock over: do not use "
                                   "the folder from both computers at once.")
                        .arg(QDir::toNativeSeparators(folder),
                             otherHost.isEmpty() ? QString() : QStringLiteral(", ") + otherHost),
                    kTitle, ui::Buttons::Ok, ui::Icon::Information);
            return lock;
        }
        if (lock->error() != QLockFile::LockFailedError) return cannotWrite();
        bool otherComputer = false;
        QString host, error;
        switch (removeStaleLock(path, otherComputer, host, error)) {
        case StaleLock::Live:
            if (alreadyRunning) *alreadyRunning = true;
            // The running one comes to the front; this one only says why it ends.
            askRunningToShow(folder);
            prompts.message(QStringLiteral("Tapevault is already running."), kTitle,
                            ui::Buttons::Ok, ui::Icon::Information);
            return nullptr;
        case StaleLock::Removed:
            if (otherComputer) {
                fromOtherComputer = true;
                otherHost = host;
            }
            break;
        case StaleLock::NotRemoved:
            return refuse(QStringLiteral("Its lock file %1 is left over from an earlier run and "
                                         "cannot be removed (%2). Remove it, then start "
                                         "Tapevault again.")
                              .arg(QDir::toNativeSeparators(path), error));
        }
    }
    return refuse(QStringLiteral("Its lock file %1 keeps changing; start Tapevault again.")
                      .arg(QDir::toNativeSeparators(path)));
}

void prepareCatalogue(ui::Prompts& prompts) {
    if (taken(general::databasePath())) return;
    if (moveIn(prompts)) return;
    deliverCatalogue(prompts);
}

} // namespace app
