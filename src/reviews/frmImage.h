#pragma once

#include <QDialog>
#include <QImage>
#include <QRectF>

class QLabel;
class QPushButton;

namespace ui {
class Prompts;
}

namespace reviews {

// The painting surface of the cover viewer. What is painted is kept, so the cover survives
// the window being covered and uncovered; the hint label lies underneath it and shows only
// where nothing has been painted.
class CoverSurface : public QWidget {
    Q_OBJECT
public:
    explicit CoverSurface(QWidget* parent = nullptr);

    // Clears the surface and paints the whole picture, aspect kept and centred.
    void paintFitted(const QPixmap& picture);
    // Where the last painting went, in the surface's pixels; empty before any painting.
    QRectF paintedRect() const { return painted_; }
    // What the surface shows on top of its label.
    const QImage& canvas() const { return canvas_; }

    QLabel* label() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Layer;
    QLabel* label_ = nullptr;
    Layer* layer_ = nullptr;
    QImage canvas_;
    QRectF painted_;
};

// The cover viewer: one magazine issue's cover, scaled into the picture area.
// The opener sets IssueType, sCaption and Source, then calls Form_Load; when that returns
// false the window has dealt with the failure and must not be shown.
class frmImage : public QDialog {
    Q_OBJECT
public:
    explicit frmImage(ui::Prompts& prompts, QWidget* parent = nullptr);

    int IssueType = 0;
    QString sCaption;
    QString Source;

    bool Form_Load();
    bool Load_Cover();
    void Fit_Picture(QLabel* source, CoverSurface* destination);
    void Resize_Viewer();
    bool Delete_Cover_Reference();

    QLabel* picCoverSource = nullptr;
    CoverSurface* picCoverDestination = nullptr;
    QPushButton* cmdAction = nullptr;

private:
    ui::Prompts& prompts_;
};

} // namespace reviews
