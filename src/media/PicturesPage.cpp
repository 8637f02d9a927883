#include "media/PicturesPage.h"

#include "app/frmMain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace media {

PicturesPage::PicturesPage(app::frmMain& main) : main_(main) {
    setObjectName(QStringLiteral("pagePictures"));
    fraPics = new QGroupBox(QStringLiteral("Images"), this);
    fraPics->setObjectName(QStringLiteral("fraPics"));
    fraPics->setFixedSize(441, 377);

    cboPics = new QComboBox(fraPics);
    cboPics->setObjectName(QStringLiteral("cboPics"));
    cboPics->setEditable(false);
    picDestination = new QWidget(fraPics);
    picDestination->setObjectName(QStringLiteral("picDestination"));
    picDestination->setFixedSize(257, 289);

    static const char* const captions[] = {"Delete", "Add", "Edit"};
    static const char* const tips[] = {"Delete the selected image path.", "Add a new image path.",
                                       "Edit the selected image path."};
    for (int i = 0; i < 3; ++i) {
        cmdPics[i] = new QPushButton(QLatin1String(captions[i]), fraPics);
        cmdPics[i]->setObjectName(QStringLiteral("cmdPics(%1)").arg(i));
        cmdPics[i]->setToolTip(QLatin1String(tips[i]));
    }

    auto* frame = new QVBoxLayout(fraPics);
    frame->addWidget(cboPics);
    frame->addWidget(picDestination, 1, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i : {2, 1, 0}) buttons->addWidget(cmdPics[i]);
    frame->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(fraPics, 0, Qt::AlignTop);
    layout->addStretch(1);
}

void PicturesPage::Load_Pic_Titles() {}

} // namespace media
