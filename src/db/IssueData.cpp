#include "db/Database.h"
#include "db/Layout.h"

#include <QDate>
#include <QLocale>

namespace db {

namespace {

// "Issue N", with its cover month where the magazine's monthly run is known.
QString issueName(int number, QDate cover = {}) {
    if (!cover.isValid()) return QStringLiteral("Issue %1").arg(number);
    return QStringLiteral("Issue %1 (%2)")
        .arg(number)
        .arg(QLocale::c().toString(cover, QStringLiteral("MMM yyyy")));
}

struct Magazine {
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
};

void insertIssue(Database& db, const Magazine& m, int code, const QString& name) {
    db.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3, CoverFile) VALUES (?, ?, '')")
            .arg(QLatin1String(m.table), QLatin1String(m.codeColumn), QLatin1String(m.nameColumn)),
        {code, name});
}

} // namespace

// The lists are laid out so that each magazine's default code ("Not Reviewed") stands at
// its default position: Crash 100 at 99, Sinclair User 135 at 134, Your Sinclair 94 at 93,
// Your Spectrum 26 at 22.
void fillIssueTables(Database& db) {
    const Magazine crash{"CrashIssues", "CrashIssueCode", "CrashIssue"};
    const Magazine su{"SinclairUserIssues", "SinclairUserIssueCode", "SinclairUserIssue"};
    const Magazine ysinc{"YourSinclairIssues", "YourSinclairIssueCode", "YourSinclairIssue"};
    const Magazine yspec{"YourSpectrumIssues", "YourSpectrumIssueCode", "YourSpectrumIssue"};

    // Crash: monthly from February 1984 to issue 93, then December 1991 to April 1992.
    for (int n = 1; n <= 98; ++n) {
        QDate cover =
            n <= 93 ? QDate(1984, 2, 1).addMonths(n - 1) : QDate(1991, 12, 1).addMonths(n - 94);
        insertIssue(db, crash, n, issueName(n, cover));
    }
    insertIssue(db, crash, 99, QStringLiteral("Not Known"));
    insertIssue(db, crash, 100, QStringLiteral("Not Reviewed"));

    for (int n = 1; n <= 134; ++n)
        insertIssue(db, su, n, issueName(n));
    insertIssue(db, su, 135, QStringLiteral("Not Reviewed"));
    insertIssue(db, su, 136, QStringLiteral("Not Known"));

    // Your Sinclair: monthly from January 1986.
    for (int n = 1; n <= 93; ++n)
        insertIssue(db, ysinc, n, issueName(n, QDate(1986, 1, 1).addMonths(n - 1)));
    insertIssue(db, ysinc, 94, QStringLiteral("Not Reviewed"));
    insertIssue(db, ysinc, 95, QStringLiteral("Not Known"));

    for (int n = 1; n <= 21; ++n)
        insertIssue(db, yspec, n, issueName(n));
    insertIssue(db, yspec, 25, QStringLiteral("Not Known"));
    insertIssue(db, yspec, 26, QStringLiteral("Not Reviewed"));
}

} // namespace db
