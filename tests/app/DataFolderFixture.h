#pragma once

// What the tests of the data folder share: catalogues made in a folder, a look at every file
// below a folder, an ordinary user's rights, and the program started as a process of its own.
#include "db/Database.h"
#include "db/Layout.h"
#include "shell/General.h"
#include "support/TempProgram.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <unistd.h>

namespace data_folder_tests {

using namespace testing_support;

inline const QString kCatalogue = "Spectrum Software Database.mdb";
inline const QString kBackup = "Spectrum Software Database.bak";

// Every file below `folder` (relative path -> checksum of its contents).
inline std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

inline QStringList names(const std::map<QString, QByteArray>& files) {
    QStringList out;
    for (const auto& [name, sum] : files)
        out << name;
    return out;
}

inline qint64 games(const QString& catalogue) {
    db::Database db;
    db.open(catalogue);
    EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok");
    return scalar(db, "SELECT count(*) FROM Game").toInt64();
}

// A catalogue with the given games at `path`.
inline void makeCatalogue(const QString& path, const QStringList& titles) {
    db::createDatabaseFile(path);
    db::Database db;
    db.open(path);
    for (const QString& t : titles)
        insertGame(db, {.title = t});
}

// Data folder, program folder and home folder apart from each other, as for an installed
// program; the data folder does not exist yet.
class DataFolder : public ::testing::Test {
protected:
    DataFolder() : home_(qgetenv("HOME")) {
        general::setDataFolder(data);
        general::setProgramFolder(bin);
        QDir().mkpath(bin);
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
    }
    ~DataFolder() override {
        general::connection().close();
        general::setDataFolder({});
        general::setProgramFolder({});
        qputenv("HOME", home_);
        prompts.expectAllUsed();
    }

    QTemporaryDir root;
    const QString data = root.filePath("data/Tapevault");
    const QString bin = root.filePath("bin");
    const QString home = root.filePath("home");
    ScriptedPrompts prompts;

private:
    QByteArray home_;
};

// Acts as an ordinary user for its lifetime, so that file permissions apply even when the
// tests run as root (as anyone else it changes nothing).
struct OrdinaryUser {
    OrdinaryUser() {
        if (::geteuid() == 0) switched = ::seteuid(65534) == 0;
    }
    ~OrdinaryUser() {
        if (switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    bool switched = false;
};

// The program as a process of its own.
class ProgramProcess : public ::testing::Test {
protected:
    ProgramProcess() {
        for (const char* sub : {"home", "data", "config", "cache", "bin"})
            QDir().mkpath(root.filePath(sub));
        QDir().mkpath(root.filePath("run"));
        QFile::setPermissions(root.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_CACHE_HOME", root.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    // Starts the program with `bin` as its own folder, in the working folder given.
    std::unique_ptr<QProcess> start(const QString& workingFolder = QString()) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        if (!workingFolder.isEmpty()) p->setWorkingDirectory(workingFolder);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(PROGRAM_UNDER_TEST, {bin});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    // The process's next line of output; empty when it ended or took too long.
    static QString nextLine(QProcess& p) {
        QElapsedTimer t;
        t.start();
        while (!p.canReadLine() && t.elapsed() < 60000)
            if (!p.waitForReadyRead(1000) && p.state() == QProcess::NotRunning) break;
        return p.canReadLine() ? QString::fromUtf8(p.readLine()).chopped(1) : QString();
    }

    // Reads lines until one starts with "started"; returns the lines before it and that one.
    static QStringList untilStarted(QProcess& p) {
        QStringList lines;
        for (QString line; !(line = nextLine(p)).isEmpty();) {
            lines << line;
            if (line.startsWith("started")) break;
        }
        return lines;
    }

    static void quit(QProcess& p) {
        p.write("quit\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    const QString data = root.filePath("data/Tapevault");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

} // namespace data_folder_tests
