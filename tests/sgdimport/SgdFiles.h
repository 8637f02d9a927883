#pragma once

#include "app/frmMain.h"
#include "maintenance/UtilitiesPage.h"
#include "sgdimport/frmConvertDB.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

namespace sgd_test {

// The fields the import reads, placed in their columns of a 250-character record.
struct Rec {
    QString name;
    QString year = QStringLiteral("1985");
    QString publisher = QStringLiteral("Ultimate");
    QString joysticks = QStringLiteral("K");
    QString type = QStringLiteral("Arc");
    QString language = QStringLiteral("Eng");
    QString author = QStringLiteral("Chris Stamper");
};

inline QByteArray record(const Rec& r) {
    QByteArray line(250, ' ');
    auto put = [&line](int column, int width, const QString& text) {
        const QByteArray bytes = text.toLatin1().left(width);
        line.replace(column - 1, bytes.size(), bytes);
    };
    put(1, 36, r.name);
    put(38, 4, r.year);
    put(43, 36, r.publisher);
    put(80, 3, QStringLiteral("48"));
    put(88, 5, r.joysticks);
    put(107, 7, r.type);
    put(143, 3, r.language);
    put(151, 100, r.author);
    return line;
}

// Writes the records as an SGD file, one line each with CR LF line ends.
inline void writeSgd(const QString& path, const std::vector<Rec>& records) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const Rec& r : records)
        file.write(record(r) + "\r\n");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QStringList logLines(sgdimport::frmConvertDB* w) {
    return w->logLines();
}

// The eight statistics labels, left column then right column.
inline QStringList statistics(sgdimport::frmConvertDB* w) {
    return {w->lblTotalGames->text(), w->lblFailed->text(),     w->lblIgnored->text(),
            w->lblWritten->text(),    w->lblPublishers->text(), w->lblAuthors->text(),
            w->lblTypes->text(),      w->lblLanguages->text()};
}

class ImportTest : public testing_support::MainWindowTest {
protected:
    // Opens the import window on `path` through the Convert button.
    sgdimport::frmConvertDB* open(const QString& path) {
        if (!main_) startMain();
        prompts.yes();
        prompts.file(path);
        main().utilities().ConvertSGD->click();
        return sgdimport::importWindow(main());
    }
    // Presses Start, agrees, and accepts the closing box.
    void start(sgdimport::frmConvertDB* w) {
        prompts.yes();
        prompts.ok();
        w->cmdAction[0]->click();
    }
    QString sgdFile(const QString& name, const std::vector<Rec>& records) {
        const QString path = program.file(name);
        writeSgd(path, records);
        return path;
    }
};

} // namespace sgd_test
