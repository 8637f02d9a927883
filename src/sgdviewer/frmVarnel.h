#pragma once

#include "sgdviewer/format/SgdRecord.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class SGDCollections;

// The credit shown in the viewer's caption and in its About box.
QString creditLine();

// Calls the hook set by VarnelSetShownHook, if any.
void runShownHook(QWidget* window);

// The viewer: every record of one SGD file, one at a time, read-only.
class frmVarnel : public QDialog {
    Q_OBJECT
public:
    explicit frmVarnel(QWidget* parent = nullptr);
    ~frmVarnel() override;

    QString m_filename;

    // Reads the whole file and shows the first record. False, with the reason, when the
    // file cannot be read; the window is then not to be shown.
    bool Load(QString* error);

    std::int64_t currentRecord() const { return currentRecord_; }
    std::int64_t recordCount() const { return recordCount_; }

    // Indexed by field: lblFieldName(i) labels the box that shows field i.
    std::array<QLabel*, sgd::FieldCount> lblFieldName{};
    std::array<QWidget*, sgd::FieldCount> fieldBox{};
    QLineEdit* txtGame = nullptr;
    QLineEdit* txtPublisher = nullptr;
    QPlainTextEdit* txtAuthors = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtType = nullptr;
    QLineEdit* txtLanguage = nullptr;
    QLineEdit* txtJoysticks = nullptr;
    QLineEdit* txtMemory = nullptr;
    QLineEdit* txtNumPlayers = nullptr;
    QLineEdit* txtTogether = nullptr;
    QLineEdit* txtMultiload = nullptr;
    QLineEdit* txtScreen = nullptr;
    QLineEdit* txtOrigin = nullptr;
    QLineEdit* txtScore = nullptr;
    QLineEdit* txtAYSound = nullptr;
    QLineEdit* txtFilename2 = nullptr;
    QLineEdit* txtFilesize = nullptr;

    QLabel* lblRecord = nullptr;
    // 0 previous, 1 next, 2 last, 3 first.
    std::array<QPushButton*, 4> cmdAction{};
    QLineEdit* txtRecord = nullptr;
    QPushButton* cmdAbout = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    // The arrows and the record counter in colours of the current palette.
    void followPalette();
    void LoadCollection(const QStringList& lines);
    void PutData();
    void cmdAction_Click(int index);
    void showPosition();

    SGDCollections* records_ = nullptr; // our reference, released with the window
    std::int64_t currentRecord_ = 0;
    std::int64_t recordCount_ = 0;
    bool centred_ = false;
};

} // namespace varnel
