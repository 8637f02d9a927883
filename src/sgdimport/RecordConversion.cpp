// Reading an SGD file, cutting it into records and turning each record into a new game.
#include "sgdimport/frmConvertDB.h"

#include "db/Database.h"
#include "db/Fold.h"
#include "records/Lookups.h"
#include "sgdviewer/format/SgdRecord.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "spectrum/UserFile.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QLabel>

namespace sgdimport {

namespace {
const QString kNotKnown = QStringLiteral("Not Known");
// The first record that holds this end mark ends the import.
const QString kEndMarker = QStringLiteral("*EOF*");
} // namespace

QString Keys_From_Joysticks(const QString& code) {
    return code.contains(QLatin1Char('R')) ? QStringLiteral("Redefinable") : QString();
}

QString Joystick_Flags(const QString& code) {
    if (code.isEmpty()) return QStringLiteral("000000");
    QString flags = QStringLiteral("0");
    for (QChar c : {QLatin1Char('C'), QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('K')})
        flags += code.contains(c) ? QLatin1Char('1') : QLatin1Char('0');
    return flags + QLatin1Char('0');
}

// ---- The file ---------------------------------------------------------------------------

namespace {
// A piece without a printable character (empty, blanks, a DOS end-of-file mark) is no record.
bool holdsText(const QString& piece) {
    for (QChar c : piece)
        if (c.isPrint() && !c.isSpace()) return true;
    return false;
}

QString decode(const QByteArray& bytes, qsizetype at, qsizetype size) {
    return sgd::decodeCp437(QByteArray::fromRawData(bytes.constData() + at, size));
}
} // namespace

QString SgdRecords::record(size_t i) const {
    QString text = decode(bytes, spans[i].at, spans[i].size);
    text.resize(sgd::kRecordLength, QLatin1Char(' '));
    return text;
}

bool frmConvertDB::Read_SGD_File(SgdRecords& records) {
    records = {};
    // A real SGD file holds a few MB; one larger than any Spectrum file is refused unread.
    spectrum::UserFile file = spectrum::readUserFile(filename);
    QString error;
    if (!file)
        error = QStringLiteral(" The file ") + spectrum::describe(file.status) + QLatin1Char('.');
    // A NUL byte never occurs in text: such a file is no SGD file and would give junk games.
    else if (file.data.contains('\0'))
        error = QStringLiteral(" The file is not a text file.");
    if (!error.isEmpty()) {
        flushLog();
        main_.prompts().message(
            QStringLiteral("There was an error retrieving the text from file: ") + filename +
                QLatin1Char('.') + error,
            QStringLiteral("File not read"), ui::Buttons::Ok, ui::Icon::Critical);
        Add_Log_Line(QStringLiteral("Error retrieving data from file: ") + filename);
        return false;
    }
    Add_Log_Line(QStringLiteral("Opened File: ") + filename);
    Add_Log_Line(QStringLiteral("Retrieving Data from file..."));

    // The records are places in the file's own bytes: the text is held once, and each record
    // is decoded only while it is looked at.
    records.bytes = std::move(file.data);
    records.bytes.squeeze(); // the reader may leave room for more than the file
    const QByteArray& bytes = records.bytes;
    auto take = [&](qsizetype at, qsizetype size) {
        const QString piece = decode(bytes, at, std::min<qsizetype>(size, sgd::kRecordLength));
        if (holdsText(piece)) {
            Add_Log_Line(QStringLiteral("Retrieved Game: ") +
                         piece.leftJustified(36, QLatin1Char(' '), true));
            ++gamesInFile;
            showTotal();
            records.spans.push_back({at, std::min<qsizetype>(size, sgd::kRecordLength)});
        }
        if (size > sgd::kRecordLength) {
            const QString rest =
                sgd::trimSpaces(decode(bytes, at + sgd::kRecordLength, size - sgd::kRecordLength));
            if (!rest.isEmpty())
                Add_Log_Line(QStringLiteral("   Ignored after column 250: ") + rest);
        }
    };
    const qsizetype size = bytes.size();
    if (!bytes.contains('\r') && !bytes.contains('\n')) {
        // Only a file without any line end is cut into records by length.
        for (qsizetype at = 0; at < size; at += sgd::kRecordLength)
            take(at, std::min<qsizetype>(sgd::kRecordLength, size - at));
    } else {
        // A record is a line, whatever its length: an editor may have stripped its trailing
        // blanks. A line ends with CR LF, LF or a lone CR.
        for (qsizetype start = 0; start < size;) {
            qsizetype end = start;
            while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            take(start, end - start);
            if (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
            start = end + 1;
        }
    }
    Add_Log_Line(QString());
    Add_Log_Line(QStringLiteral("Data retrieved from file."));
    return true;
}

bool frmConvertDB::StripFileText(const SgdRecords& records) {
    try {
        for (size_t i = 0; i < records.spans.size(); ++i) {
            const QString record = records.record(i);
            if (record.contains(kEndMarker)) break;
            Process_Record(record);
        }
        return true;
    } catch (const db::DbError& e) {
        flushLog();
        if (db::isStorageFailure(e)) {
            // Every later write would fail the same way. What was written stays.
            stopped_ = QStringLiteral("Import stopped: ") + e.description;
            Add_Log_Line(stopped_);
            return true;
        }
        main_.prompts().message(
            QStringLiteral("There was an error stripping the data from the file. ") + e.description,
            QStringLiteral("frmConvertDB.StripFileText"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
}

bool frmConvertDB::Convert_File() {
    SgdRecords records;
    if (!Read_SGD_File(records)) return false;
    return StripFileText(records);
}

// ---- One record -------------------------------------------------------------------------

void frmConvertDB::Process_Record(const QString& piece) {
    const QString name = sgd::cutField(piece, sgd::Name);
    const QString year = sgd::cutField(piece, sgd::Year);
    QString publisher = sgd::cutField(piece, sgd::Publisher);
    const QString joysticks = sgd::cutField(piece, sgd::Joysticks);
    const QString type = sgd::cutField(piece, sgd::GameType);
    const QString language = sgd::cutField(piece, sgd::Language);
    QString author = sgd::cutField(piece, sgd::Author);

    // The box is read for every record, so ticking it during a run applies from here on.
    if (chkIgnore->isChecked() && Game_Exists(name, publisher, author, year)) {
        Add_Log_Line(QStringLiteral("   Game Data already exists for: ") + name);
        ++ignored;
        lblIgnored->setText(QStringLiteral("Ignored: %1").arg(ignored));
        return;
    }
    Write_Record(name, publisher, year, joysticks, type, language, author);
}

bool frmConvertDB::Game_Exists(const QString& name, QString& publisher, QString& author,
                               const QString& year) {
    using records::Lookup;
    if (publisher.isEmpty()) publisher = kNotKnown;
    if (author.isEmpty()) author = kNotKnown;
    db::Database& db = general::connection();
    try {
        // The codes the record would be written with, found as the lookups find names, so a
        // name that differs only in letter case or accents is the same publisher or author.
        const qint64 publisherCode = records::lookupCode(db, Lookup::Publisher, publisher);
        if (publisherCode <= 0) return false;
        const qint64 authorCode = records::lookupCode(db, Lookup::Author, author);
        if (authorCode <= 0) return false;
        // The title by the same rule as the names.
        db::Recordset match = db::openByName(
            db,
            QStringLiteral("SELECT ID FROM Game WHERE {name} AND Publisher=? AND Author=? "
                           "AND Year=? LIMIT 1;"),
            QStringLiteral("Game"), name, {publisherCode, authorCode, year});
        return !match.eof();
    } catch (const db::DbError& e) {
        if (db::isStorageFailure(e)) throw;
        Add_Log_Line(QStringLiteral("   Error checking game existed: ") + name +
                     QStringLiteral(". Error: ") + e.description);
        ++failed;
        return false;
    }
}

void frmConvertDB::Write_Record(const QString& name, QString publisher, const QString& year,
                                const QString& joysticks, QString type, QString language,
                                QString author) {
    using records::Lookup;
    db::Database& db = general::connection();

    struct Pending {
        Lookup kind;
        QString* text;
        const char* logLine;
        qint64* counter;
        QLabel* label;
        const char* labelText;
    };
    const Pending lookups[] = {
        {Lookup::Publisher, &publisher, "   Added New Publisher: ", &publishersAdded, lblPublishers,
         "Publishers Added: "},
        {Lookup::Type, &type, "   Added New Game Type: ", &typesAdded, lblTypes, "Types Added: "},
        {Lookup::Language, &language, "   Added New Language: ", &languagesAdded, lblLanguages,
         "Languages Added: "},
        {Lookup::Author, &author, "   Added New Author: ", &authorsAdded, lblAuthors,
         "Authors Added: "},
    };
    qint64 codes[4];
    for (int i = 0; i < 4; ++i)
        codes[i] = records::lookupCode(db, lookups[i].kind, *lookups[i].text);
    const QString keys = Keys_From_Joysticks(joysticks);
    const QString flags = Joystick_Flags(joysticks);

    for (int i = 0; i < 4; ++i) {
        const Pending& l = lookups[i];
        if (codes[i] != 0) continue;
        if (l.text->isEmpty()) {
            *l.text = kNotKnown;
            if (records::lookupCode(db, l.kind, kNotKnown) != 0) continue;
        }
        records::addLookup(db, l.kind, *l.text);
        Add_Log_Line(QString::fromLatin1(l.logLine) + *l.text);
        ++*l.counter;
        l.label->setText(QString::fromLatin1(l.labelText) + QString::number(*l.counter));
    }

    // Only a name that was missing can have a new code now; the others are unchanged.
    for (int i = 0; i < 4; ++i)
        if (codes[i] == 0) codes[i] = records::lookupCode(db, lookups[i].kind, *lookups[i].text);

    if (Insert_Game(name, codes[0], year, flags, codes[1], codes[2], codes[3], keys)) {
        Add_Log_Line(QStringLiteral("Added Game: ") + name + QStringLiteral(", ") + publisher);
        ++written;
        showWritten();
    } else {
        Add_Log_Line(QStringLiteral("Could Not Add Game: ") + name + QStringLiteral(", ") +
                     publisher);
    }
}

bool frmConvertDB::Insert_Game(const QString& name, qint64 publisherCode, const QString& year,
                               const QString& joystickFlags, qint64 typeCode, qint64 languageCode,
                               qint64 authorCode, const QString& keys) {
    try {
        // Everything the file does not provide gets the values of a fresh game: the four
        // magazines' "Not Reviewed" issues, no picture, empty texts.
        general::connection().execute(
            QStringLiteral(
                "INSERT INTO Game (Game,Publisher,Author,Year,Price,CrashIssueCode,"
                "SinclairUserIssueCode,YourSinclairIssueCode,YourSpectrumIssueCode,Keys,"
                "JoystickCode,TypeCode,Notes,MultifacePokes,LanguageCode,PicID,CrashReview,"
                "YourSinclairReview,YourSpectrumReview,SinclairUserReview,SNAPath,Z80Path,TAPPath,"
                "TZXPath) VALUES "
                "(?,?,?,?,'',100,135,94,26,?,?,?,'','',?,0,'','','','','','','','');"),
            {name, publisherCode, authorCode, year, keys, joystickFlags, typeCode, languageCode});
        return true;
    } catch (const db::DbError& e) {
        if (db::isStorageFailure(e)) throw; // stops the whole import
        ++failed;
        showFailed();
        return false;
    }
}

} // namespace sgdimport
