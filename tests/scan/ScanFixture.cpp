/*
 * Fixture helpers that open the scan window through the main window's Utilities tab, answer its
 * prompts from queued answers, and read back what the scan wrote as '|'-joined strings, so tests
 * can compare plain string lists. open must come before start, since start clicks Start on the
 * window that open returned.
 */
#include "ScanFixture.h"

#include "db/Database.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTreeView>
#include <sys/stat.h>

using namespace testing_support;

namespace scan_test {

// The body runs before the collection member is destroyed. Mode-000 folders are opened up first,
// and the tree, odd names included, is gone before QTemporaryDir tries its own removal.
ScanTest::~ScanTest() {
    // Folders a test made unreadable must go with the temporary folder.
    QDirIterator it(collection.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0755);
    removeTree(collection.path());
}

scan::frmScan* ScanTest::open(const QString& folder) {
    if (!main_) startMain();
    // The answer is queued before the click so the folder chooser takes it; an empty folder counts
    // as a cancelled chooser, and open then returns null.
    prompts.folder(folder);
    main().utilities().cmdScan->click();
    return scan::scanWindow(main());
}

void ScanTest::start(scan::frmScan* w) {
    prompts.yes();
    w->cmdAction[0]->click();
}

namespace {
// `columns` < 0: every column of the statement.
QStringList rows(db::Database& db, const QString& sql, int columns, const QString& root) {
    QStringList out;
    for (db::Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        const int count = columns < 0 ? int(rs.fieldNames().size()) : columns;
        for (int i = 0; i < count; ++i) {
            QString text = rs.text(i);
            // Paths under root lose that prefix: with root /tmp/x, /tmp/x/DOS/ACE2.TAP becomes
            // DOS/ACE2.TAP.
            if (text.startsWith(root + QLatin1Char('/'))) text = text.mid(root.size() + 1);
            fields << text;
        }
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

QStringList ScanTest::games() {
    return rows(program.db(),
                "SELECT Game.Game, Year, PublisherName, SNAPath, Z80Path, TAPPath, TZXPath "
                "FROM Game LEFT JOIN Publishers ON Publishers.PublisherCode = Game.Publisher "
                "ORDER BY ID",
                7, collection.path());
}

QStringList ScanTest::pictures() {
    return rows(program.db(),
                "SELECT Game.Game, Path, Title FROM Pictures JOIN Game ON Game.ID = Pictures.PicID "
                "ORDER BY Game.ID, Pictures.rowid",
                3, collection.path());
}

QStringList ScanTest::pokes() {
    return rows(program.db(),
                "SELECT Game.Game, Poke, Description FROM Pokes JOIN Game ON Game.ID = "
                "Pokes.PokeID ORDER BY Game.ID, Pokes.rowid",
                3, collection.path());
}

QStringList ScanTest::snapshot() {
    QStringList out;
    db::Database& db = program.db();
    out << rows(db, "SELECT * FROM Game ORDER BY ID", -1, QString());
    // hex(Path) compares the exact bytes of each picture path, including names that are not UTF-8.
    out << rows(db, "SELECT PicID, hex(Path), Title FROM Pictures ORDER BY rowid", 3, QString());
    out << rows(db, "SELECT * FROM Pokes ORDER BY rowid", -1, QString());
    out << rows(db, "SELECT * FROM Publishers ORDER BY PublisherCode", -1, QString());
    out << rows(db, "SELECT * FROM Authors ORDER BY AuthorCode", -1, QString());
    out << rows(db, "SELECT * FROM Types ORDER BY TypeCode", -1, QString());
    out << rows(db, "SELECT * FROM Languages ORDER BY LanguageCode", -1, QString());
    return out;
}

QStringList ScanTest::counters(scan::frmScan* w) {
    // The order is fixed because tests index it: [1] is games added and [6] is skipped.
    return {w->lblFound->text(),    w->lblAdded->text(),    w->lblUpdated->text(),
            w->lblAttached->text(), w->lblPictures->text(), w->lblPokes->text(),
            w->lblSkipped->text()};
}

void ScanTest::onLogLine(scan::frmScan* w, std::function<void(const QString&)> react) {
    QAbstractItemModel* model = w->lvwScan->model();
    // w is the context object, so the connection ends with the window. The handler runs as each
    // row is inserted during the scan, which lets a test act while the scan is running.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, w,
                     [model, react](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             react(model->index(row, 0).data().toString());
                     });
}

} // namespace scan_test
