#include "media/NotesPokesPage.h"

#include "app/frmMain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace media {

NotesPokesPage::NotesPokesPage(app::frmMain& main) : main_(main) {
    setObjectName(QStringLiteral("pageNotesPokes"));

    lvwPokes = new QTreeWidget(this);
    lvwPokes->setObjectName(QStringLiteral("lvwPokes"));
    lvwPokes->setHeaderLabels({QStringLiteral("Poke"), QStringLiteral("Description")});
    lvwPokes->setRootIsDecorated(false);
    lvwPokes->setAllColumnsShowFocus(true);
    lvwPokes->header()->resizeSection(0, 110);

    txtPoke = new QLineEdit(this);
    txtPoke->setObjectName(QStringLiteral("txtPoke"));
    txtPoke->setMaxLength(9);
    txtPoke->setMaximumWidth(110);
    txtPokeDescription = new QLineEdit(this);
    txtPokeDescription->setObjectName(QStringLiteral("txtPokeDescription"));
    txtPokeDescription->setMaxLength(255);
    cmdPoke[0] = new QPushButton(QStringLiteral("Add"), this);
    cmdPoke[0]->setObjectName(QStringLiteral("cmdPoke(0)"));
    cmdPoke[1] = new QPushButton(QStringLiteral("Delete"), this);
    cmdPoke[1]->setObjectName(QStringLiteral("cmdPoke(1)"));

    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdDocs = new QPushButton(QStringLiteral("Documentation"), this);
    cmdDocs->setObjectName(QStringLiteral("cmdDocs"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Multiface Pokes/ Cheats:"), this));
    layout->addWidget(lvwPokes, 1);
    auto* editor = new QHBoxLayout;
    editor->addWidget(new QLabel(QStringLiteral("Poke:"), this));
    editor->addWidget(txtPoke);
    editor->addWidget(new QLabel(QStringLiteral("Description:"), this));
    editor->addWidget(txtPokeDescription, 1);
    editor->addWidget(cmdPoke[0]);
    editor->addWidget(cmdPoke[1]);
    layout->addLayout(editor);
    layout->addSpacing(6);
    auto* notesHead = new QHBoxLayout;
    notesHead->addWidget(new QLabel(QStringLiteral("Notes:"), this));
    notesHead->addStretch(1);
    notesHead->addWidget(cmdDocs);
    layout->addLayout(notesHead);
    layout->addWidget(txtNotes, 1);
}

void NotesPokesPage::Load_Pokes(const QString& gameId) {}

} // namespace media
