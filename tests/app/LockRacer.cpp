// One of several starts that race for a data folder's lock, as program starts would:
//
//   lock-racer DATA-FOLDER GO-FILE HOLDERS-FOLDER HOLD-MS
//
// Prints "ready", waits until GO-FILE exists (so that every racer claims at the same moment),
// claims the folder as Tapevault does and prints "locked", or the box it got ("box<TAB>text").
// A racer that holds the lock makes a file of its own in HOLDERS-FOLDER, which must be the only
// one there for as long as it holds the lock ("overlap" otherwise), keeps the lock HOLD-MS
// milliseconds and lets it go.
#include "app/DataFolder.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

class PrintedPrompts : public ui::Prompts {
public:
    ui::Answer message(const QString& text, const QString&, ui::Buttons, ui::Icon) override {
        std::printf("box\t%s\n", qPrintable(text));
        std::fflush(stdout);
        return ui::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int runModal(QDialog&) override { return 0; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tapevault"));
    if (argc != 5) return 2;
    general::setDataFolder(QString::fromLocal8Bit(argv[1]));
    const QString go = QString::fromLocal8Bit(argv[2]);
    const QDir holders(QString::fromLocal8Bit(argv[3]));
    const int holdMs = QString::fromLocal8Bit(argv[4]).toInt();

    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(go))
        ::usleep(200);

    PrintedPrompts prompts;
    const std::unique_ptr<QLockFile> lock = app::claimDataFolder(prompts);
    if (!lock) return 0;
    // Every holder is alone: its file is the only one in the folder while it holds the lock.
    QFile mine(holders.filePath(QString::number(QCoreApplication::applicationPid())));
    mine.open(QIODevice::WriteOnly);
    const bool alone = holders.entryList(QDir::Files).size() == 1;
    QThread::msleep(ulong(holdMs));
    const bool stillAlone = holders.entryList(QDir::Files).size() == 1;
    std::printf(alone && stillAlone ? "locked\n" : "overlap\n");
    std::fflush(stdout);
    mine.remove();
    return 0;
}
