#include "admin/AdministerPage.h"

#include "app/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

AdministerPage::AdministerPage(app::frmMain& main) : main_(main) {
    setObjectName(QStringLiteral("pageAdminister"));
    static const char* const captions[] = {"Publisher", "Author", "Type", "Language"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        optSelect[i] = new QRadioButton(QLatin1String(captions[i]), this);
        optSelect[i]->setObjectName(QStringLiteral("optSelect(%1)").arg(i));
        group->addButton(optSelect[i], i);
    }
    optSelect[0]->setChecked(true);
    chkUnused = new QCheckBox(QStringLiteral("List unused items"), this);
    chkUnused->setObjectName(QStringLiteral("chkUnused"));
    chkUnused->setToolTip(QStringLiteral("Lists selected (Pusblishers, Authors, Types and "
                                         "Languages) that are not listed alongside a game in the "
                                         "database."));
    lvwSelect = new QTreeWidget(this);
    lvwSelect->setObjectName(QStringLiteral("lvwSelect"));
    lvwSelect->setHeaderLabels({QStringLiteral("Publishers")});
    lvwSelect->setRootIsDecorated(false);
    lvwSelect->setUniformRowHeights(true);
    lblSelected = new QLabel(QStringLiteral("Data:"), this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    txtSelected = new QLineEdit(this);
    txtSelected->setObjectName(QStringLiteral("txtSelected"));
    txtSelected->setMaxLength(101);
    cmdAdmin[0] = new QPushButton(QStringLiteral("Amend"), this);
    cmdAdmin[0]->setObjectName(QStringLiteral("cmdAdmin(0)"));
    cmdAdmin[1] = new QPushButton(QStringLiteral("Delete"), this);
    cmdAdmin[1]->setObjectName(QStringLiteral("cmdAdmin(1)"));

    // Publisher, Author and Type in a column; Language beside Publisher; the check box right.
    auto* options = new QGridLayout;
    options->addWidget(optSelect[0], 0, 0);
    options->addWidget(optSelect[1], 1, 0);
    options->addWidget(optSelect[2], 2, 0);
    options->addWidget(optSelect[3], 0, 1);
    options->setColumnStretch(2, 1);
    options->addWidget(chkUnused, 1, 3);

    auto* edit = new QHBoxLayout;
    edit->addWidget(lblSelected);
    edit->addWidget(txtSelected, 1);
    edit->addWidget(cmdAdmin[0]);
    edit->addWidget(cmdAdmin[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(lvwSelect, 1);
    layout->addLayout(edit);
}

} // namespace admin
