/*
 * Builds and runs the read-only viewer window for one SGD file. Two static row tables give each of
 * the 17 fields a column, a caption, a box and an optional code formatter, and buildLayout turns
 * them into labels and boxes indexed by field. Load reads the file's lines, and LoadCollection
 * makes one record per line in a reference-counted record list. PutData fills every box from the
 * record at currentRecord_, which is 1-based and 0 when there are no records. The four navigation
 * buttons move that position through cmdAction_Click, which redraws the counter and the boxes.
 * Palette changes recolour the arrows and the counter.
 */
#include "sgdviewer/frmVarnel.h"

#include "sgdviewer/Objects.h"
#include "sgdviewer/frmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace varnel {

QString creditLine() {
    return QStringLiteral("\u00A9 2026 the Tapevault developers");
}

namespace {

using Formatter = QString (*)(const QString&);

// One box of the window: the field it shows, where, and how the code is described.
struct Row {
    sgd::Field field;
    const char* caption;
    const char* box;
    Formatter format; // null: the field is shown as it is
};

// The AY-sound code alone is trimmed again before it is looked up.
QString formatAYSoundTrimmed(const QString& code) {
    return Format::FormatAYSound(sgd::trimSpaces(code));
}

// Each of the 17 fields appears in exactly one of the two tables, so buildLayout fills every slot
// of fieldBox and lblFieldName. Table order is the top-to-bottom order on screen.
const Row kLeftColumn[] = {
    {sgd::Name, "Game:", "txtGame", nullptr},
    {sgd::Publisher, "Publisher:", "txtPublisher", nullptr},
    {sgd::Author, "Author(s):", "txtAuthors", nullptr},
    {sgd::Year, "Year:", "txtYear", nullptr},
    {sgd::GameType, "Type:", "txtType", Format::FormatGameType},
    {sgd::Language, "Language:", "txtLanguage", Format::FormatLanguage},
    {sgd::Joysticks, "Joysticks:", "txtJoysticks", Format::FormatJoysticks},
    {sgd::Memory, "Memory:", "txtMemory", Format::FormatMemory},
};

const Row kRightColumn[] = {
    {sgd::NumPlayers, "No. of Players:", "txtNumPlayers", nullptr},
    {sgd::Together, "Players Together:", "txtTogether", Format::FormatTogether},
    {sgd::MultiloadMode, "Multiload:", "txtMultiload", Format::FormatMultiload},
    {sgd::OriginalScreen, "Original Loading Screen:", "txtScreen", Format::FormatOriginalScreen},
    {sgd::Origin, "Origination:", "txtOrigin", Format::FormatOrigin},
    {sgd::Score, "Score:", "txtScore", nullptr},
    {sgd::AYSound, "AY Sound:", "txtAYSound", formatAYSoundTrimmed},
    {sgd::Filename, "Filename:", "txtFilename2", nullptr},
    {sgd::Filesize, "Filesize:", "txtFilesize", nullptr},
};

// A linear search of both tables; a field whose row has no formatter, such as Year, gives null and
// is shown as read.
Formatter formatterOf(sgd::Field field) {
    for (const Row& r : kLeftColumn)
        if (r.field == field) return r.format;
    for (const Row& r : kRightColumn)
        if (r.field == field) return r.format;
    return nullptr;
}

enum Arrow { First, Previous, Next, Last };

// The small pictures of the navigation buttons: a triangle, with a bar for first and last.
QIcon arrowIcon(Arrow arrow, const QColor& colour) {
    // The pixmap is drawn in 16-unit coordinates but holds ratio times the pixels, so with a ratio
    // of 2 it is 32 by 32 and stays sharp.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const bool left = arrow == First || arrow == Previous;
    QPainterPath triangle;
    if (left) {
        triangle.moveTo(12, 3);
        triangle.lineTo(12, 13);
        triangle.lineTo(5, 8);
    } else {
        triangle.moveTo(4, 3);
        triangle.lineTo(4, 13);
        triangle.lineTo(11, 8);
    }
    triangle.closeSubpath();
    p.drawPath(triangle);
    // The bar sits on the outer side: left of the left-pointing triangle for First, right of the
    // right-pointing one for Last.
    if (arrow == First) p.drawRect(QRectF(2.5, 3, 2, 10));
    if (arrow == Last) p.drawRect(QRectF(11.5, 3, 2, 10));
    return QIcon(pixmap);
}

// The record counter's text: dark blue on a light box; on a dark one the palette's link
// colour (a blue meant for dark backgrounds), or a light blue when that is too dark to read.
QColor counterColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    if (base.lightness() >= 128) return QColor(0, 0, 128);
    const QColor link = palette.color(QPalette::Link);
    // Lightness runs from 0 to 255. Example: a base of 40 and a link of 150 differ by 110, so the
    // link colour is kept; a link of 100 (60 apart) falls through to the light blue.
    if (link.lightness() - base.lightness() >= 80) return link;
    return QColor::fromHsl(240, 255, 190);
}

void setBoxText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        line->setCursorPosition(0); // long names show their start
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
        multi->setPlainText(text);
    }
}

// Shows the hourglass while the file loads.
struct WaitCursor {
    // Restoring in the destructor undoes the override on every way out of the scope, including an
    // early return.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmVarnel::frmVarnel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVarnel"));
    setWindowTitle(QStringLiteral("SGD File Viewer (") + creditLine() + QStringLiteral(")"));
    // A fixed tool window: no minimise or maximise, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildLayout();
    // Sized from the finished layout and then fixed, so the window cannot be resized.
    setFixedSize(sizeHint());
}

frmVarnel::~frmVarnel() {
    // Gives back the one reference this window holds on the current record list.
    if (records_) records_->Release();
}

void frmVarnel::buildLayout() {
    auto makeColumn = [this](const Row* rows, std::size_t count, int boxWidth) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        for (std::size_t i = 0; i < count; ++i) {
            const Row& row = rows[i];
            auto* label = new QLabel(QString::fromLatin1(row.caption), this);
            // The suffix is the field's number, for example lblFieldName(16) for Author.
            label->setObjectName(QStringLiteral("lblFieldName(%1)").arg(int(row.field)));
            QWidget* box;
            if (row.field == sgd::Author) {
                auto* multi = new QPlainTextEdit(this);
                multi->setReadOnly(true);
                multi->setTabChangesFocus(true);
                multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                const QFontMetrics fm(multi->font());
                // Two lines of text.
                multi->setFixedHeight(2 * fm.lineSpacing() + 2 * multi->frameWidth() +
                                      int(2 * multi->document()->documentMargin()));
                box = multi;
            } else {
                auto* line = new QLineEdit(this);
                line->setReadOnly(true);
                box = line;
            }
            box->setObjectName(QString::fromLatin1(row.box));
            box->setMinimumWidth(boxWidth);
            label->setBuddy(box);
            lblFieldName[row.field] = label;
            fieldBox[row.field] = box;
            // The Author caption is aligned to the top because its box is two lines tall.
            grid->addWidget(label, int(i), 0,
                            row.field == sgd::Author ? Qt::AlignTop : Qt::Alignment());
            grid->addWidget(box, int(i), 1);
        }
        // An empty last row takes any spare height, so the rows of the shorter column stay packed
        // at the top.
        grid->setRowStretch(int(count), 1);
        return grid;
    };

    auto* columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addLayout(makeColumn(kLeftColumn, std::size(kLeftColumn), 290));
    columns->addLayout(makeColumn(kRightColumn, std::size(kRightColumn), 190));

    // The casts hold because only Author gets a QPlainTextEdit; every other field was given a
    // QLineEdit above.
    auto line = [this](sgd::Field f) { return static_cast<QLineEdit*>(fieldBox[f]); };
    txtGame = line(sgd::Name);
    txtPublisher = line(sgd::Publisher);
    txtAuthors = static_cast<QPlainTextEdit*>(fieldBox[sgd::Author]);
    txtYear = line(sgd::Year);
    txtType = line(sgd::GameType);
    txtLanguage = line(sgd::Language);
    txtJoysticks = line(sgd::Joysticks);
    txtMemory = line(sgd::Memory);
    txtNumPlayers = line(sgd::NumPlayers);
    txtTogether = line(sgd::Together);
    txtMultiload = line(sgd::MultiloadMode);
    txtScreen = line(sgd::OriginalScreen);
    txtOrigin = line(sgd::Origin);
    txtScore = line(sgd::Score);
    txtAYSound = line(sgd::AYSound);
    txtFilename2 = line(sgd::Filename);
    txtFilesize = line(sgd::Filesize);

    lblRecord = new QLabel(QStringLiteral("Record:"), this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));

    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(30, 24);
        // In a dialog, auto-default buttons answer the Enter key; turning this off keeps Enter
        // from moving through the records.
        b->setAutoDefault(false);
        // Each button passes its index, and cmdAction_Click picks the direction from that 0 to 3
        // numbering.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
        cmdAction[i] = b;
    }

    txtRecord = new QLineEdit(this);
    txtRecord->setObjectName(QStringLiteral("txtRecord"));
    txtRecord->setReadOnly(true);
    txtRecord->setAlignment(Qt::AlignCenter);
    txtRecord->setFixedWidth(120);
    // Must run after the buttons and txtRecord exist, since it sets icons and the counter's
    // palette on them.
    followPalette();

    cmdAbout = new QPushButton(QStringLiteral("About"), this);
    cmdAbout->setObjectName(QStringLiteral("cmdAbout"));
    cmdAbout->setAutoDefault(false);
    connect(cmdAbout, &QPushButton::clicked, this, [this] {
        // A fresh About box each time, shown modally and destroyed when the lambda returns.
        frmAbout about(this);
        about.exec();
    });

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    bottom->addWidget(lblRecord);
    bottom->addSpacing(4);
    // Laid out as first, previous, counter, next, last, although the array is numbered previous,
    // next, last, first.
    bottom->addWidget(cmdAction[3]);
    bottom->addWidget(cmdAction[0]);
    bottom->addWidget(txtRecord);
    bottom->addWidget(cmdAction[1]);
    bottom->addWidget(cmdAction[2]);
    bottom->addStretch(1);
    bottom->addWidget(cmdAbout);

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addSpacing(6);
    main->addLayout(bottom);
}

void frmVarnel::followPalette() {
    const QColor arrowColour = palette().color(QPalette::ButtonText);
    // Matches the cmdAction numbering: index 0 previous, 1 next, 2 last, 3 first.
    const Arrow arrows[4] = {Previous, Next, Last, First};
    for (int i = 0; i < 4; ++i)
        cmdAction[i]->setIcon(arrowIcon(arrows[i], arrowColour));
    QPalette counter = txtRecord->palette();
    counter.setColor(QPalette::Text, counterColour(palette()));
    txtRecord->setPalette(counter);
}

void frmVarnel::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The base class handles the event first; then the icons and the counter colour are recomputed
    // for the new palette.
    if (event->type() == QEvent::PaletteChange) followPalette();
}

bool frmVarnel::Load(QString* error) {
    currentRecord_ = 1;
    QStringList lines;
    {
        // The block limits the wait cursor to reading and building records; leaving it, even by
        // the early return, restores the cursor.
        WaitCursor wait;
        QString reason;
        // The file is open only while it is read.
        if (!sgd::readLines(m_filename, lines, &reason)) {
            if (error)
                *error = QStringLiteral("The SGD file \"%1\" could not be read: %2")
                             .arg(m_filename, reason);
            return false;
        }
        LoadCollection(lines);
    }
    // Example: an empty file gives no lines and no records, and the counter then reads 0 of 0.
    if (recordCount_ == 0) {
        // Nothing to show: an empty viewer whose buttons have nowhere to go.
        currentRecord_ = 0;
        for (QPushButton* b : cmdAction)
            b->setEnabled(false);
    }
    showPosition();
    PutData();
    return true;
}

void frmVarnel::LoadCollection(const QStringList& lines) {
    // Gives back this window's reference to any previous list before replacing it, so a second
    // Load starts from an empty list.
    if (records_) records_->Release();
    records_ = new SGDCollections;
    for (const QString& line : lines) {
        // Add hands out a counted reference, which the Ref releases at the end of each pass while
        // the list keeps the record. Every line, even an empty one, becomes a record; an empty
        // line gives all fields empty.
        Ref<_SGDCollection> added(records_->Add());
        auto* record = static_cast<SGDCollection*>(added.get());
        const auto fields = sgd::cutRecord(line);
        for (int f = 0; f < sgd::FieldCount; ++f)
            record->setText(sgd::Field(f), fields[f]);
    }
    recordCount_ = records_->Count();
}

void frmVarnel::PutData() {
    // With no list, or no record at the position, every box is set to empty text.
    SGDCollection* record = records_ ? records_->record(currentRecord_) : nullptr;
    for (int f = 0; f < sgd::FieldCount; ++f) {
        QString shown;
        if (record) {
            const QString value = record->text(sgd::Field(f));
            const Formatter format = formatterOf(sgd::Field(f));
            // A coded field whose code is in no table row shows as empty text, not as the raw
            // code.
            shown = format ? format(value) : value;
        }
        setBoxText(fieldBox[f], shown);
    }
}

void frmVarnel::showPosition() {
    // For example, the third of 120 records reads 3 of 120.
    txtRecord->setText(QString::number(currentRecord_) + QStringLiteral(" of ") +
                       QString::number(recordCount_));
}

void frmVarnel::cmdAction_Click(int index) {
    // Keeps the position at 0 when there are no records, even if a click arrives.
    if (recordCount_ == 0) return;
    switch (index) {
    case 3: // first
        currentRecord_ = 1;
        break;
    case 0: // previous
        // Previous on the first record and next on the last return without redrawing. Example:
        // with 5 records at 3, next gives 4 and the counter reads 4 of 5.
        if (currentRecord_ == 1) return;
        --currentRecord_;
        break;
    case 1: // next
        if (currentRecord_ == recordCount_) return;
        ++currentRecord_;
        break;
    case 2: // last
        currentRecord_ = recordCount_;
        break;
    default:
        return;
    }
    showPosition();
    PutData();
}

void frmVarnel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres only on the first show, so a later show keeps wherever the user moved the window;
    // the frame geometry includes the title bar.
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Queued with a zero delay, so the hook runs from the event loop after the show has finished,
    // and it runs again on every show.
    QTimer::singleShot(0, this, [this] { runShownHook(this); });
}

} // namespace varnel
