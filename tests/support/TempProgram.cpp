#include "support/TempProgram.h"

#include "app/Application.h"
#include "app/frmMain.h"
#include "db/Layout.h"
#include "records/Lookups.h"
#include "shell/General.h"

#include <QDir>
#include <QFile>

namespace testing_support {

TempProgram::TempProgram(int version)
    : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
    // One folder is the user's home, data folder and program folder at once, as for a user
    // who keeps everything together; tests that need them apart set them themselves.
    general::setDataFolder(dir_.path());
    general::setProgramFolder(dir_.path());
    qputenv("HOME", QFile::encodeName(dir_.path()));
    // The user's settings too: what one test's window remembers never reaches the next.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
    if (version > 0) db::createDatabaseFile(databasePath(), version);
}

TempProgram::~TempProgram() {
    db_.reset();
    general::connection().close();
    general::setDataFolder(QString());
    general::setProgramFolder(QString());
    general::setReadOnly(false);
    qputenv("HOME", home_);
    qputenv("XDG_CONFIG_HOME", config_);
}

QString TempProgram::databasePath() const {
    return QDir(dir_.path()).filePath(db::kDatabaseFileName);
}

QString TempProgram::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

db::Database& TempProgram::db() {
    if (!db_) {
        db_ = std::make_unique<db::Database>();
        db_->open(databasePath());
    }
    return *db_;
}

void TempProgram::closeDb() {
    db_.reset();
}

qint64 insertGame(db::Database& db, const GameRow& row) {
    using records::Lookup;
    const qint64 publisher = records::getOrCreate(db, Lookup::Publisher, row.publisher);
    const qint64 author = records::getOrCreate(db, Lookup::Author, row.author);
    const qint64 type = records::getOrCreate(db, Lookup::Type, row.type);
    const qint64 language = records::getOrCreate(db, Lookup::Language, row.language);
    db.execute(
        QStringLiteral("INSERT INTO Game (Game, Publisher, Author, Year, Price, CrashIssueCode, "
                       "SinclairUserIssueCode, YourSinclairIssueCode, YourSpectrumIssueCode, Keys, "
                       "JoystickCode, TypeCode, Notes, MultifacePokes, LanguageCode, CrashReview, "
                       "SinclairUserReview, YourSinclairReview, YourSpectrumReview) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, '', '', ?, '', '', '', '')"),
        {row.title, publisher, author, row.year, row.price, row.crashIssue, row.suIssue,
         row.ysincIssue, row.yspecIssue, row.joystickCode, type, language});
    return scalar(db, QStringLiteral("SELECT max(ID) FROM Game")).toInt64();
}

db::Value scalar(db::Database& db, const QString& sql, const QVariantList& params) {
    db::Recordset rs = db.openRecordset(sql, params);
    return rs.eof() ? db::Value() : rs.field(0);
}

MainWindowTest::MainWindowTest() {
    // Errors that escape a handler are shown through the test's prompts, so an unexpected one
    // fails the test instead of passing unseen.
    if (app::Application* a = app::Application::instance()) {
        a->setPrompts(&prompts);
        a->clearEscaped();
    }
}

MainWindowTest::~MainWindowTest() {
    if (main_) main_->Form_Unload();
    main_.reset();
    if (app::Application* a = app::Application::instance()) {
        a->setPrompts(nullptr);
        // Every handler has a guard: nothing the test did may have reached the last resort.
        EXPECT_TRUE(a->escaped().isEmpty())
            << "errors escaped their handlers: " << a->escaped().join(" / ").toStdString();
        a->clearEscaped();
    }
}

app::frmMain& MainWindowTest::startMain() {
    program.closeDb();
    main_ = std::make_unique<app::frmMain>(prompts);
    main_->Form_Load();
    return *main_;
}

} // namespace testing_support
