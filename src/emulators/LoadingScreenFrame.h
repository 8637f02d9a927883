#pragma once

#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QTemporaryDir;

class QLabel;

namespace spectrum {
class LoadingScreenReader;
}

namespace emulators {

// Paints a Spectrum screen as large as fits, undistorted and centred; whole-number
// enlargements keep the pixels square and sharp.
class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPicture(QWidget* parent = nullptr);
    void setScreen(const QImage& screen);
    const QImage& screen() const { return screen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage screen_;
};

// Frame "Loading Screen" of the Files tab: the loading screen of the first of the game's
// files that holds one, and that file's name under it. The files are read by the helper
// program, never in this process and never while the window waits; the frame keeps what it
// showed until the answer comes, for 150 ms at most.
class LoadingScreenFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit LoadingScreenFrame(QWidget* parent = nullptr);

    // Looks through the paths in the order given; empty ones are skipped. A zip archive is
    // looked at through its Spectrum member: the one the lookup names, or else the first.
    void showFirstOf(const QStringList& paths);

    // Names the member of a zip archive that the game holds ("" when it is not known). A path
    // with a member is read as an archive whatever its name.
    using MemberLookup = std::function<QString(const QString& archive)>;
    void setMemberLookup(MemberLookup lookup) { memberLookup_ = std::move(lookup); }

    ScreenPicture* picLoadingScreen = nullptr;
    QLabel* lblLoadingScreen = nullptr;

protected:
    // Off screen nothing is read: the Files tab looks again when it shows.
    void hideEvent(QHideEvent* event) override;

public:
    ~LoadingScreenFrame() override;

private:
    void found(const QString& path, const QImage& screen);
    // The path the helper reads for `path`: the path itself, or for a zip archive its member
    // copied to a private folder ("" when the archive holds no such member).
    QString readablePath(const QString& path);
    QString unpackMember(const QString& archive, const QString& member);

    MemberLookup memberLookup_;
    // Members unpacked for the helper, kept while the archive stays as it was.
    std::unique_ptr<QTemporaryDir> unpackedFolder_;
    QHash<QString, QString> unpacked_; // archive, its date and size, member -> copy
    struct FromArchive {
        QString archive;
        QString member;
    };
    QHash<QString, FromArchive> fromArchive_; // copy -> where it came from
    int copies_ = 0;

    spectrum::LoadingScreenReader* reader_ = nullptr;
    QStringList paths_; // of the latest look
    QTimer clearTimer_; // empties the frame when the latest look takes a while
};

} // namespace emulators
