#pragma once

#include <QDialog>

class QLabel;

namespace app {

// The About box: program name, version, licence note and the web-site link.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblWebsite = nullptr;

    static QString webSite();
    // Asks the desktop to open the web-site address.
    void openWebSite();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnderline(bool on);
};

} // namespace app
