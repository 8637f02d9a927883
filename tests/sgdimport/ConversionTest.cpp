/*
 * Checks the import of fixed-layout game record files into the catalogue. Two joystick helper
 * functions are tested directly. In every other test the fixture builds a file from records with
 * defaults, `open` gives the conversion window, and `start` runs the whole import. Results are
 * then read back by SQL over the program's own connection, and from the window's log lines,
 * counters and labels, and the message boxes the prompt recorder caught. One window can run
 * several imports by changing its file name and the chkIgnore box between `start` calls, and the
 * catalogue keeps what earlier runs wrote.
 */
#include "SgdFiles.h"

#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "records/Lookups.h"
#include "shell/General.h"
#include "support/Finders.h"

#include <QCheckBox>
#include <QRegularExpression>

using namespace testing_support;
using namespace sgd_test;
using sgdimport::frmConvertDB;

namespace {

// Uses the program's own connection, so the queries see exactly what the import wrote.
db::Database& db() {
    return general::connection();
}

// Reads the first column of the first row as a 64-bit integer; params are bound in order to the
// "?" placeholders.
qint64 count(const QString& sql, const QVariantList& params = {}) {
    return scalar(db(), sql, params).toInt64();
}

// Only the upper-case codes with R give "Redefinable"; lower-case "r" gives nothing. Each code
// character sets one of six flag positions: "K" alone gives "000010", and "K2C" gives "010110",
// two more positions. Unknown codes and the empty code give six zeros.
TEST(JoystickCodes, KeysAndFlags) {
    struct Case {
        const char* code;
        const char* keys;
        const char* flags;
    };
    const Case cases[] = {
        {"12CR", "Redefinable", "011100"},
        {"12R", "Redefinable", "001100"},
        {"KCI1I2", "", "011110"},
        {"K", "", "000010"},
        {"K2C", "", "010110"},
        {"AMX", "", "000000"},
        {"N", "", "000000"},
        {"TODO", "", "000000"},
        {"", "", "000000"},
        {"r", "", "000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sgdimport::Keys_From_Joysticks(c.code), c.keys) << c.code;
        EXPECT_EQ(sgdimport::Joystick_Flags(c.code), c.flags) << c.code;
    }
}

// The record names no publisher, so "Ultimate" comes from the record builder's default.
TEST_F(ImportTest, ImportedGameHasTheFileFieldsAndFreshGameDefaults) {
    frmConvertDB* w = open(sgdFile("one.dat", {{.name = "Sabre Wulf",
                                                .year = "1984",
                                                .joysticks = "12CR",
                                                .type = "Arc/Adv",
                                                .language = "Eng",
                                                .author = "Tim Stamper"}}));
    start(w);
    db::Recordset rs = db().openRecordset(
        "SELECT g.*, p.PublisherName, a.AuthorName, t.Type AS TypeName, l.Language AS LangName "
        "FROM Game g JOIN Publishers p ON p.PublisherCode=g.Publisher "
        "JOIN Authors a ON a.AuthorCode=g.Author JOIN Types t ON t.TypeCode=g.TypeCode "
        "JOIN Languages l ON l.LanguageCode=g.LanguageCode");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Game").toString(), "Sabre Wulf");
    EXPECT_EQ(rs.field("PublisherName").toString(), "Ultimate");
    EXPECT_EQ(rs.field("AuthorName").toString(), "Tim Stamper");
    EXPECT_EQ(rs.field("Year").toString(), "1984");
    // The file's own codes become the names of the type and the language.
    EXPECT_EQ(rs.field("TypeName").toString(), "Arc/Adv");
    EXPECT_EQ(rs.field("LangName").toString(), "Eng");
    EXPECT_EQ(rs.field("Keys").toString(), "Redefinable");
    EXPECT_EQ(rs.field("JoystickCode").toString(), "011100");
    // PicID must be a stored 0, not NULL.
    EXPECT_FALSE(rs.field("PicID").isNull());
    EXPECT_EQ(rs.field("PicID").toInt64(), 0);
    EXPECT_EQ(rs.field("CrashIssueCode").toInt64(), 100);
    EXPECT_EQ(rs.field("SinclairUserIssueCode").toInt64(), 135);
    EXPECT_EQ(rs.field("YourSinclairIssueCode").toInt64(), 94);
    EXPECT_EQ(rs.field("YourSpectrumIssueCode").toInt64(), 26);
    // Text columns the file does not supply are stored as empty strings, not NULL.
    for (const char* column :
         {"Price", "Notes", "MultifacePokes", "CrashReview", "YourSinclairReview",
          "YourSpectrumReview", "SinclairUserReview", "SNAPath", "Z80Path", "TAPPath", "TZXPath"}) {
        EXPECT_FALSE(rs.field(column).isNull()) << column;
        EXPECT_EQ(rs.field(column).toString(), "") << column;
    }
    // The single record made exactly one game.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// What a record says of its file and the machine is kept with the game; the machine is named as
// the catalogue names machines, and a code that names none leaves it empty.
TEST_F(ImportTest, TheRecordsFileAndMachineAreKeptWithTheGame) {
    // Five records test the memory-to-machine naming: "48" becomes "48K", "128" becomes "128K",
    // "Pen" becomes "Pentagon", "+3" stays "+3", and "4/1" names no machine, so Machine is left
    // empty.
    frmConvertDB* w = open(sgdFile("files.dat", {{.name = "Firelord",
                                                  .memory = "48",
                                                  .fileName = "FIRELORD.Z80",
                                                  .fileSize = "41234",
                                                  .players = "1",
                                                  .multiload = "",
                                                  .aySound = "N",
                                                  .score = "87"},
                                                 {.name = "Mask II",
                                                  .memory = "128",
                                                  .fileName = "MASK2.TAP",
                                                  .players = "2",
                                                  .multiload = "Y",
                                                  .aySound = "Y"},
                                                 {.name = "Rally", .memory = "4/1"},
                                                 {.name = "Pentagon Demo", .memory = "Pen"},
                                                 {.name = "Plus Three", .memory = "+3"}}));
    start(w);
    QStringList games;
    for (db::Recordset rs = db().openRecordset(
             "SELECT Game, Machine, SgdFileName, SgdFileSize, SgdMemory, Players, Multiload, "
             "AYSound, Score FROM Game ORDER BY ID");
         !rs.eof(); rs.moveNext()) {
        QStringList fields;
        // Nine columns in the order of the SELECT, joined with "|". An empty field shows as
        // nothing between two bars, so the expected strings can be compared whole.
        for (int i = 0; i < 9; ++i)
            fields << rs.text(i);
        games << fields.join('|');
    }
    EXPECT_EQ(games, QStringList({"Firelord|48K|FIRELORD.Z80|41234|48|1||N|87",
                                  "Mask II|128K|MASK2.TAP||128|2|Y|Y|", "Rally||||4/1||||",
                                  "Pentagon Demo|Pentagon|||Pen||||", "Plus Three|+3|||+3||||"}));
    // Fields the record leaves blank are not stored as blanks.
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE SgdFileName='' OR Machine='' OR Score=''"), 0);
}

// Two records with blank names share each "Not Known" entry. Each table logs it as added once, and
// both games point at the one publisher row.
TEST_F(ImportTest, EmptyNamesBecomeNotKnownAddedOnce) {
    frmConvertDB* w = open(
        sgdFile("blank.dat",
                {{.name = "Mystery", .publisher = "", .type = "", .language = "", .author = ""},
                 {.name = "Enigma", .publisher = "", .author = "Anon"}}));
    start(w);
    const QStringList log = logLines(w);
    EXPECT_EQ(log.count("   Added New Publisher: Not Known"), 1);
    EXPECT_EQ(log.count("   Added New Game Type: Not Known"), 1);
    EXPECT_EQ(log.count("   Added New Language: Not Known"), 1);
    EXPECT_EQ(log.count("   Added New Author: Not Known"), 1);
    EXPECT_TRUE(log.contains("Added Game: Mystery, Not Known"));
    EXPECT_TRUE(log.contains("Added Game: Enigma, Not Known"));
    EXPECT_EQ(w->lblPublishers->text(), "Publishers Added: 1");
    EXPECT_EQ(count("SELECT count(*) FROM Publishers WHERE PublisherName='Not Known'"), 1);
    EXPECT_EQ(count("SELECT count(DISTINCT Publisher) FROM Game"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Game g JOIN Publishers p ON p.PublisherCode=g.Publisher "
                    "WHERE p.PublisherName='Not Known'"),
              2);
}

// The second file holds the first file's three records plus seven more. Ignored 7 are the three
// originals, the three Jetpac variants differing only in case, and the lower-case Benny Hill.
// Written 3 are the 1986, Ocean and Tim Stamper variants, giving 6 games.
TEST_F(ImportTest, IgnoreSkipsGamesAlreadyThereAndWritesThoseThatDiffer) {
    const std::vector<Rec> first = {
        {.name = "Jetpac"},
        {.name = "Benny Hill's Madcap Chase", .publisher = "DK'Tronics", .author = "Mike O'Brien"},
        {.name = "Mystery", .publisher = "", .author = ""},
    };
    std::vector<Rec> second = first;
    second.push_back({.name = "Jetpac", .year = "1986"});          // another year
    second.push_back({.name = "Jetpac", .publisher = "Ocean"});    // another publisher
    second.push_back({.name = "Jetpac", .author = "Tim Stamper"}); // another author
    // Letter case alone makes no other game: the lookups would store these with the same
    // publisher and author.
    second.push_back({.name = "JETPAC"});
    second.push_back({.name = "Jetpac", .publisher = "ULTIMATE"});
    second.push_back({.name = "Jetpac", .publisher = "uLTIMATE", .author = "CHRIS stamper"});
    second.push_back(
        {.name = "Benny Hill's Madcap Chase", .publisher = "dk'tronics", .author = "Mike O'BRIEN"});

    frmConvertDB* w = open(sgdFile("first.dat", first));
    start(w);
    ASSERT_EQ(count("SELECT count(*) FROM Game"), 3);

    w->setFilename(sgdFile("second.dat", second));
    w->chkIgnore->setChecked(true);
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    QStringList log = logLines(w);
    // The log keeps earlier runs. Cutting from the last "Opening file:" line counts only this
    // run's lines.
    log = log.mid(log.lastIndexOf("Opening file: " + w->filename)); // this run's lines
    EXPECT_TRUE(log.contains("   Game Data already exists for: Jetpac"));
    EXPECT_TRUE(log.contains("   Game Data already exists for: Benny Hill's Madcap Chase"));
    EXPECT_TRUE(log.contains("   Game Data already exists for: Mystery"));
    EXPECT_TRUE(log.contains("   Game Data already exists for: JETPAC"));
    EXPECT_EQ(log.count("   Game Data already exists for: Jetpac"), 3);
    EXPECT_EQ(log.count("   Game Data already exists for: Benny Hill's Madcap Chase"), 2);
    EXPECT_EQ(log.filter(QRegularExpression("^Added Game: ")),
              QStringList({"Added Game: Jetpac, Ultimate", "Added Game: Jetpac, Ocean",
                           "Added Game: Jetpac, Ultimate"}));
    EXPECT_EQ(statistics(w).mid(0, 4),
              QStringList({"Games in file: 10", "Failed: 0", "Ignored: 7", "Written: 3/10"}));
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Game='Jetpac' AND Year='1986'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Publishers"),
              4); // Ultimate, DK'Tronics, Not Known, Ocean

    // Without the box, every game is written again.
    w->chkIgnore->setChecked(false);
    // Re-imports the file written for the first run.
    w->setFilename(program.file("first.dat"));
    start(w);
    EXPECT_EQ(w->lblWritten->text(), "Written: 3/3");
    EXPECT_EQ(w->lblIgnored->text(), "Ignored: 0");
    // With the box clear, the three records are added again as duplicates: 6 + 3 = 9.
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 9);
}

// The existence test compares title, publisher and author by the one name rule: letter case
// and accents ignored for every letter.
TEST_F(ImportTest, IgnoreFindsTheGameByTheNameRule) {
    GameRow stored;
    stored.title = QString::fromUtf8("Jétpac");
    stored.publisher = QString::fromUtf8("Ñaco Soft");
    stored.author = "Chris Stamper";
    stored.year = "1985";
    // The stored row carries accented letters, and each file record is then compared against it by
    // the name rule.
    insertGame(program.db(), stored);
    // The file is code page 437: 0xA4 is "ñ".
    QByteArray same = record({.name = "JETPAC", .author = "chris STAMPER"});
    // The replacement is padded to exactly 36 bytes so the record keeps its length.
    same.replace(42, 36,
                 QByteArray("\xa4"
                            "ACO SOFT")
                     .leftJustified(36, ' '));
    const QByteArray plain = record({.name = "Jetpac", .publisher = "Naco Soft"});
    const QByteArray otherYear =
        record({.name = "Jetpac", .year = "1986", .publisher = "Naco Soft"});
    const QString path = program.file("accents.dat");
    // Written as raw bytes with CRLF line ends, so the code page 437 byte reaches the importer
    // unchanged.
    writeBytes(path, same + "\r\n" + plain + "\r\n" + otherYear + "\r\n");
    frmConvertDB* w = open(path);
    const qint64 publishers = count("SELECT count(*) FROM Publishers");
    w->chkIgnore->setChecked(true);
    start(w);
    EXPECT_EQ(logLines(w).filter("   Game Data already exists for: ").size(), 2);
    EXPECT_EQ(w->lblIgnored->text(), "Ignored: 2");
    // Only the 1986 record differs beyond case and accents, so it alone is written.
    EXPECT_EQ(w->lblWritten->text(), "Written: 1/3");
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Year='1986'"), 1);
    // The written game reuses the stored "Ñaco Soft" publisher, found by the same rule, so no
    // publisher is added.
    EXPECT_EQ(count("SELECT count(*) FROM Publishers"), publishers);
}

// Apostrophes, a doubled quote and SQL-like text must be stored exactly as written. The checks
// bind values as parameters so they compare the exact text.
TEST_F(ImportTest, ApostrophesAreStoredExactly) {
    frmConvertDB* w = open(sgdFile(
        "quotes.dat",
        {{.name = "Benny Hill's Madcap Chase", .publisher = "DK'Tronics", .author = "Mike O'Brien"},
         {.name = "'Quoted'", .publisher = "O''Neil", .author = "' OR 1=1 --"}}));
    start(w);
    EXPECT_EQ(w->lblWritten->text(), "Written: 2/2");
    EXPECT_EQ(count("SELECT count(*) FROM Game g JOIN Publishers p ON p.PublisherCode=g.Publisher "
                    "JOIN Authors a ON a.AuthorCode=g.Author WHERE g.Game=? AND "
                    "p.PublisherName=? AND a.AuthorName=?",
                    {"Benny Hill's Madcap Chase", "DK'Tronics", "Mike O'Brien"}),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM Game g JOIN Publishers p ON p.PublisherCode=g.Publisher "
                    "JOIN Authors a ON a.AuthorCode=g.Author WHERE g.Game=? AND "
                    "p.PublisherName=? AND a.AuthorName=?",
                    {"'Quoted'", "O''Neil", "' OR 1=1 --"}),
              1);
    EXPECT_TRUE(logLines(w).contains("Added Game: Benny Hill's Madcap Chase, DK'Tronics"));
}

TEST_F(ImportTest, FailedInsertIsCountedAndTheImportGoesOn) {
    startMain();
    // The trigger aborts only the insert of Pyjamarama, so that single game fails while the others
    // go through.
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON Game WHEN NEW.Game='Pyjamarama' "
                 "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    frmConvertDB* w = open(sgdFile("fail.dat", {{.name = "Jetpac"},
                                                {.name = "Pyjamarama", .publisher = "Mikro-Gen"},
                                                {.name = "Atic Atac"}}));
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    const QStringList log = logLines(w);
    const qsizetype at = log.indexOf("Could Not Add Game: Pyjamarama, Mikro-Gen");
    ASSERT_GE(at, 0);
    // The new publisher was added just before the refused insert, and the import carried on to the
    // next record.
    EXPECT_EQ(log[at - 1], "   Added New Publisher: Mikro-Gen");
    EXPECT_EQ(log.last(), "Added Game: Atic Atac, Ultimate");
    EXPECT_EQ(statistics(w).mid(0, 4),
              QStringList({"Games in file: 3", "Failed: 1", "Ignored: 0", "Written: 2/3"}));
    // The publisher made for the refused game stays.
    EXPECT_GT(records::Get_Publisher_Code(db(), "Mikro-Gen"), 0);
}

TEST_F(ImportTest, StorageRefusingWritesStopsTheImportAndSaysWhy) {
    std::vector<Rec> records;
    // 400 games, each with its own 90-character author, so the import needs many new pages and
    // outgrows a limit of two extra pages well before the end.
    for (int i = 0; i < 400; ++i)
        records.push_back({.name = QStringLiteral("Game %1").arg(i),
                           .author = QStringLiteral("Author %1 ").arg(i).leftJustified(90, 'x')});
    frmConvertDB* w = open(sgdFile("many.dat", records));
    struct Case {
        const char* what;
        QString setting; // makes the catalogue's storage refuse writes
        QString undo;
        QString engineText;
        bool someWritten;
    };
    // Read once before the loop, so the limit in the first case is two pages above the catalogue's
    // current size.
    const qint64 pages = count("PRAGMA page_count");
    const Case cases[] = {
        // The engine's own page limit fills the "disk" after a few pages.
        {"disk full", QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2),
         "PRAGMA max_page_count=1073741823", "database or disk is full", true},
        {"read-only", "PRAGMA query_only=1", "PRAGMA query_only=0",
         "attempt to write a readonly database", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = count("SELECT count(*) FROM Game");
        db().execute(c.setting);
        prompts.clear();
        start(w);
        // Undone straight after the run, so later cases and queries can write again.
        db().execute(c.undo);

        ASSERT_EQ(prompts.messages().size(), 2u);
        // The second box is the stop message; the count of two is checked just above.
        const auto box = prompts.messages()[1];
        EXPECT_EQ(box.text, "Import stopped: " + c.engineText);
        EXPECT_EQ(box.title, "Import stopped");
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_EQ(box.icon, ui::Icon::Critical);
        // Stopped at once: nothing was tried after the refused write, and nothing counted as
        // a failed game.
        EXPECT_EQ(logLines(w).last(), "Import stopped: " + c.engineText);
        EXPECT_EQ(w->lblFailed->text(), "Failed: 0");
        // What was written before stays.
        const qint64 added = count("SELECT count(*) FROM Game") - before;
        // The window's written counter matches the rows that really stayed. The disk-full case
        // writes some before stopping; read-only writes none.
        EXPECT_EQ(added, w->written);
        EXPECT_EQ(added > 0, c.someWritten) << added;
        EXPECT_LT(added, 400);
        // The window stays with its log, ready for another run.
        EXPECT_TRUE(w->isVisible());
        // All three action buttons are enabled again after the stop.
        EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "111");
    }
}

TEST_F(ImportTest, SampleFileImportsEndToEndAndTheReloadListsIt) {
    const QString sample = QStringLiteral(SAMPLE_SGD_FILE);
    ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
    frmConvertDB* w = open(sample);
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    EXPECT_EQ(w->gamesInFile, 28);
    EXPECT_EQ(w->written, 28);
    EXPECT_EQ(w->failed, 0);
    EXPECT_EQ(w->ignored, 0);
    EXPECT_EQ(w->lblWritten->text(), "Written: 28/28");
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 28);
    // Each added-count equals its table's row count, so every lookup row in the catalogue came
    // from this import.
    EXPECT_EQ(w->publishersAdded, count("SELECT count(*) FROM Publishers"));
    EXPECT_EQ(w->authorsAdded, count("SELECT count(*) FROM Authors"));
    EXPECT_EQ(w->typesAdded, count("SELECT count(*) FROM Types"));
    EXPECT_EQ(w->languagesAdded, count("SELECT count(*) FROM Languages"));
    EXPECT_EQ(w->lblPublishers->text(),
              QStringLiteral("Publishers Added: %1").arg(w->publishersAdded));
    EXPECT_EQ(logLines(w).filter(QRegularExpression("^Added Game: ")).size(), 28);
    // The title's punctuation and double space are kept exactly.
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Game=? AND Year='1985'",
                    {"Benny Hill's Madcap Chase! ++  @"}),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM Languages WHERE Language='Spa'"), 1);

    // Reloading the main window lists all 28 imported games.
    click(&main(), "cmdReload");
    EXPECT_EQ(main().lvwGame()->count(), 28);
    EXPECT_EQ(lineEdit(&main(), "txtTotalRec")->text(), "28");

    // Importing it again with the box ticked finds every game.
    w->chkIgnore->setChecked(true);
    // A second run with the box ticked finds all 28 already present, and the game count stays at
    // 28.
    start(w);
    EXPECT_EQ(w->ignored, 28);
    EXPECT_EQ(w->written, 0);
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 28);
}

} // namespace
