/*
 * Builds the Reviews tab as a 2×2 grid of magazine quadrants, all driven by one array of settings.
 * Each quadrant has a drawn masthead, Cover and Reviews buttons, an issue list and a review text.
 * The widgets are kept in the page's public members. issueBox and reviewBox map a magazine number
 * from 1 to 4 to those members. Button clicks go on to cmdCover_Click, which is implemented with
 * the cover and reviews handling.
 */
#include "reviews/ReviewsPage.h"

#include "shell/MainWindow.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reviews {

namespace {
// A masthead of our own: the magazine's name in a bold face on a coloured band, the
// type as large as fits with a margin on either side.
constexpr int kMastheadWidth = 180, kMastheadHeight = 40;

// Draws a masthead: a band shaded lighter at the top, a translucent rule near the bottom, and the
// name centred above the rule.
QPixmap masthead(const QString& name, const QColor& band, const QColor& ink) {
    QPixmap pm(kMastheadWidth, kMastheadHeight);
    QPainter p(&pm);
    QLinearGradient shade(0, 0, 0, kMastheadHeight);
    shade.setColorAt(0, band.lighter(125));
    shade.setColorAt(1, band);
    p.fillRect(pm.rect(), shade);
    QColor rule = ink;
    rule.setAlpha(110);
    // The rule is 2 pixels high at y = 36, leaving 2 pixels of band below it.
    p.fillRect(0, kMastheadHeight - 4, kMastheadWidth, 2, rule);

    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    // The text box runs from x = 10 to 170 and from y = 0 to 36, so the text sits above the rule.
    const QRect text(10, 0, kMastheadWidth - 20, kMastheadHeight - 4);
    // Pixel sizes from 24 down to 9 are tried, and the first that fits the 160-pixel width is
    // kept. If none fits, the loop leaves size 9 set.
    for (int size = 24; size > 8; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(name) <= text.width()) break;
    }
    p.setFont(f);
    p.setPen(ink);
    p.drawText(text, Qt::AlignCenter, name);
    return pm;
}
} // namespace

ReviewsPage::ReviewsPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageReviews"));
    struct Quadrant {
        const char* logo;
        const char* title;
        QColor band, ink;
        const char* issue;
        const char* review;
        int row, column;
    };
    // Row m is magazine m + 1: its buttons are cmdCover[m] and cmdCover[m + 4], and the pointer
    // arrays below follow the same order.
    const Quadrant quadrants[] = {
        {"imgCrash", "CRASH", QColor(200, 20, 20), Qt::white, "cboCrashIssue", "txtCrashScore", 0,
         0},
        {"imgSU", "SINCLAIR USER", QColor(20, 60, 160), Qt::white, "cboSUIssue", "txtSUScore", 0,
         1},
        {"imgYSpec", "YOUR SPECTRUM", QColor(240, 200, 0), Qt::black, "cboYSpecIssue",
         "txtYSpecScore", 1, 0},
        {"Image1", "YOUR SINCLAIR", QColor(20, 140, 60), Qt::white, "cboYSincIssue",
         "txtYSincScore", 1, 1},
    };
    // Pointers to the members let the loop fill each named field.
    QLabel** logos[] = {&imgCrash, &imgSU, &imgYSpec, &Image1};
    QComboBox** issues[] = {&cboCrashIssue, &cboSUIssue, &cboYSpecIssue, &cboYSincIssue};
    QPlainTextEdit** texts[] = {&txtCrashScore, &txtSUScore, &txtYSpecScore, &txtYSincScore};

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    for (int m = 0; m < 4; ++m) {
        const Quadrant& q = quadrants[m];
        auto* logo = new QLabel(this);
        logo->setObjectName(QLatin1String(q.logo));
        logo->setPixmap(masthead(QLatin1String(q.title), q.band, q.ink));
        logo->setFixedSize(kMastheadWidth, kMastheadHeight);
        *logos[m] = logo;

        cmdCover[m] = new QPushButton(QStringLiteral("Cover"), this);
        cmdCover[m]->setObjectName(QStringLiteral("cmdCover(%1)").arg(m));
        cmdCover[m + 4] = new QPushButton(QStringLiteral("Reviews"), this);
        cmdCover[m + 4]->setObjectName(QStringLiteral("cmdCover(%1)").arg(m + 4));
        // Both buttons of a quadrant pass their own index, wrapped by main_.guarded, on to
        // cmdCover_Click.
        for (int i : {m, m + 4})
            connect(cmdCover[i], &QPushButton::clicked, this,
                    main_.guarded([this, i] { cmdCover_Click(i); }));

        auto* issue = new QComboBox(this);
        issue->setObjectName(QLatin1String(q.issue));
        // The list is not editable, so only its own entries can be picked, including the two that
        // isUnsetIssue checks for.
        issue->setEditable(false);
        issue->setMaxVisibleItems(20);
        *issues[m] = issue;

        auto* review = new QPlainTextEdit(this);
        review->setObjectName(QLatin1String(q.review));
        review->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        *texts[m] = review;

        // Each quadrant stacks a header row, the issue row, a caption and the review box, which
        // takes the spare height.
        auto* box = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(logo);
        head->addSpacing(4);
        head->addWidget(cmdCover[m]);
        head->addWidget(cmdCover[m + 4]);
        head->addStretch(1);
        box->addLayout(head);
        auto* issueRow = new QHBoxLayout;
        issueRow->addWidget(new QLabel(QStringLiteral("Issue:"), this));
        issueRow->addWidget(issue, 1);
        box->addLayout(issueRow);
        box->addWidget(new QLabel(QStringLiteral("Reviews:"), this));
        box->addWidget(review, 1);
        grid->addLayout(box, q.row, q.column);
    }
}

// Numbers outside 1..4 give null. The click handlers use the result without checking, so they must
// pass a valid number.
QComboBox* ReviewsPage::issueBox(int magazine) const {
    switch (magazine) {
    case 1:
        return cboCrashIssue;
    case 2:
        return cboSUIssue;
    case 3:
        return cboYSpecIssue;
    case 4:
        return cboYSincIssue;
    }
    return nullptr;
}

QPlainTextEdit* ReviewsPage::reviewBox(int magazine) const {
    switch (magazine) {
    case 1:
        return txtCrashScore;
    case 2:
        return txtSUScore;
    case 3:
        return txtYSpecScore;
    case 4:
        return txtYSincScore;
    }
    return nullptr;
}

} // namespace reviews
