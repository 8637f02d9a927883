/*
 * Declares the About dialog: its four labels are public, and its event filter drives the address's
 * underline and click through the private setUnderline.
 */
#pragma once

#include <QDialog>

class QLabel;

namespace varnel {

// The viewer's own About box.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString webSite();

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblWebsiteTitle = nullptr;
    QLabel* lblWebsite = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnderline(bool on);
};

} // namespace varnel
