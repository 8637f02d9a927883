/*
 * Lets the user pick a default folder and stores it in the Configuration table. FolderList shows
 * the chain of folders from the root down to its current folder, with the current folder's
 * subfolders beneath it, and an activated entry becomes the new current folder. In the chooser
 * window, the drive box moves the list to a volume's root, and each change of folder is copied
 * into the text box through pathChanged. OK then writes that text to the column named by PathType.
 * cmdPath_Click sets PathType and the title after construction, and reuses a chooser that is
 * already showing.
 */
#include "maintenance/frmSelectPath.h"

#include "db/Database.h"
#include "maintenance/UtilitiesPage.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

namespace maintenance {

// --- Folder list ---

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(12);
    // The list is always shown fully open; a double-click goes into a folder instead.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Each item keeps its absolute path in Qt::UserRole, so activation needs no lookup.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        setPath(item->data(0, Qt::UserRole).toString());
    });
}

void FolderList::setPath(const QString& folder) {
    // A relative or untidy path becomes one absolute form, so the comparison below does not report
    // a change just because the spelling differs.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const bool changed = clean != path_;
    path_ = clean;
    // The list is refilled even when the folder is unchanged, which picks up subfolders created
    // since.
    fill();
    if (changed) emit pathChanged(path_);
}

void FolderList::fill() {
    clear();
    const QIcon closedIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    // The chain from the root down to the current folder, each the parent of the next.
    QStringList chain;
    // Prepending while climbing gives root-first order, e.g. "/home/a" yields "/", "/home",
    // "/home/a". The loop stops at the root or when cdUp fails.
    for (QDir dir(path_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* current = nullptr;
    for (const QString& folder : chain) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        const QString name = QDir(folder).dirName();
        // The root's dirName is empty, so its full path is shown instead.
        item->setText(0, name.isEmpty() ? folder : name);
        item->setData(0, Qt::UserRole, folder);
        item->setIcon(0, closedIcon);
        parent = current = item;
    }
    const QDir here(path_);
    // Only folders are listed, sorted by name. Without QDir::Hidden, hidden folders are left out.
    for (const QString& sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QTreeWidgetItem(current);
        item->setText(0, sub);
        item->setData(0, Qt::UserRole, here.filePath(sub));
        item->setIcon(0, closedIcon);
    }
    // Items cannot be opened by the user, so everything is opened here.
    expandAll();
    if (current) {
        setCurrentItem(current);
        scrollToItem(current);
    }
}

// --- The chooser window ---

frmSelectPath::frmSelectPath(shell::MainWindow& main) : QDialog(&main.widget()), main_(main) {
    setObjectName(QStringLiteral("frmSelectPath"));
    // Closing, Cancel included, deletes the window, so cmdPath_Click never finds a closed one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A fixed tool window: no minimise or maximise box, no task bar entry.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);

    drvPath = new QComboBox(this);
    drvPath->setObjectName(QStringLiteral("drvPath"));
    dirPath = new FolderList(this);
    dirPath->setObjectName(QStringLiteral("dirPath"));
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    cmdAction[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdAction[0]->setObjectName(QStringLiteral("cmdAction(0)"));
    cmdAction[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAction[1]->setObjectName(QStringLiteral("cmdAction(1)"));
    // With no auto-default button, Enter in the list or text box does not trigger OK.
    cmdAction[0]->setAutoDefault(false);
    cmdAction[1]->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drvPath);
    layout->addWidget(dirPath, 1);
    layout->addWidget(txtPath);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAction[0]);
    buttons->addWidget(cmdAction[1]);
    layout->addLayout(buttons);
    setFixedSize(320, 360);

    // The machine's mounted volumes stand for the drives; the one holding the process's
    // current folder is chosen, and the folder list shows that folder.
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) volumes << v;
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    const QString cwd = QDir::currentPath();
    const QString cwdRoot = QStorageInfo(cwd).rootPath();
    for (const QStorageInfo& v : volumes) {
        const QString name = v.displayName();
        drvPath->addItem(name == v.rootPath() ? name
                                              : QStringLiteral("%1 [%2]").arg(v.rootPath(), name),
                         v.rootPath());
    }
    // If the current folder's volume is not in the list, it is appended. If its root is unknown,
    // the index stays -1 and no drive is selected.
    int here = drvPath->findData(cwdRoot);
    if (here < 0 && !cwdRoot.isEmpty()) {
        drvPath->addItem(cwdRoot, cwdRoot);
        here = drvPath->count() - 1;
    }
    drvPath->setCurrentIndex(here);
    // This runs before the connections below, so neither call triggers drvPath_Change or fills
    // txtPath. OK does nothing until the user moves to a folder.
    dirPath->setPath(cwd);

    connect(drvPath, &QComboBox::currentIndexChanged, this, [this] { drvPath_Change(); });
    connect(dirPath, &FolderList::pathChanged, txtPath, &QLineEdit::setText);
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdOK_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, &QDialog::close);
}

void frmSelectPath::drvPath_Change() {
    const QString root = drvPath->currentData().toString();
    if (!root.isEmpty()) dirPath->setPath(root);
}

// With no folder chosen, the window stays open.
void frmSelectPath::cmdOK_Click() {
    if (txtPath->text().isEmpty()) return;
    Save_Default_Path();
    close();
}

void frmSelectPath::Save_Default_Path() {
    // The column comes from the program's own two choices, never from input.
    if (PathType != QLatin1String("rom_path") && PathType != QLatin1String("image_path")) return;
    try {
        general::connection().execute(
            QStringLiteral("UPDATE Configuration SET %1 = ? WHERE Config_Type ='emu_paths';")
                .arg(PathType),
            {txtPath->text()});
    } catch (const db::DbError& e) {
        // After this message, cmdOK_Click still closes the window.
        main_.prompts().message(QStringLiteral("There was an error saving the path: ") +
                                    e.description,
                                QStringLiteral("Error"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void cmdPath_Click(shell::MainWindow& main, int index) {
    static const char* const captions[] = {"Select Default ROM Path", "Select Default Image Path"};
    static const char* const types[] = {"rom_path", "image_path"};
    // captions and types are parallel arrays, so only 0 and 1 are valid indices.
    if (index < 0 || index > 1) return;
    // One chooser at a time: a second "Set" turns the open one to its kind of folder.
    frmSelectPath* window = nullptr;
    // Only visible direct children of the main window are considered. The folder already shown in
    // a reused chooser is kept, and only its kind changes.
    for (frmSelectPath* w : main.widget().findChildren<frmSelectPath*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) window = w;
    if (!window) window = new frmSelectPath(main);
    window->setWindowTitle(QLatin1String(captions[index]));
    window->PathType = QLatin1String(types[index]);
    window->show();
    window->raise();
    window->activateWindow();
}

void connectDefaultPathButtons(shell::MainWindow& main, UtilitiesPage& page) {
    // The lambda holds `main` by reference, so the main window must outlive the page. The
    // connection ends when the page is destroyed.
    for (int i = 0; i < 2; ++i)
        QObject::connect(page.cmdPath[i], &QPushButton::clicked, &page,
                         [&main, i] { cmdPath_Click(main, i); });
}

} // namespace maintenance
