#include "spectrum/ScrFormat.h"

#include "spectrum/Scr.h"

#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

namespace spectrum {

namespace {

// A screen dump has no signature: it is known by its name and its size alone.
class ScrHandler : public QImageIOHandler {
public:
    bool canRead() const override {
        QIODevice* d = device();
        if (!d || !d->isReadable()) return false;
        if (!d->isSequential() && d->size() - d->pos() != kScreenSize &&
            d->size() - d->pos() != kBitmapSize)
            return false;
        setFormat("scr");
        return true;
    }

    bool read(QImage* image) override {
        QIODevice* d = device();
        if (!d) return false;
        // One byte more than a screen tells a longer file from a screen.
        const QByteArray bytes = d->read(kScreenSize + 1);
        QImage decoded = decodeScr(bytes);
        if (decoded.isNull()) return false;
        *image = std::move(decoded);
        return true;
    }

    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override {
        return option == Size ? QVariant(QSize(kScreenWidth, kScreenHeight)) : QVariant();
    }
};

} // namespace

// Compiled in as a static plugin (QT_STATICPLUGIN), so the program carries it with no
// plugin file to install; registerScrFormat hands it to Qt's image plugin list.
class ScrPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "scr.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        // Only a request by name: without a signature, guessing from content would claim
        // any file of 6912 bytes.
        if (format.toLower() == "scr") return CanRead;
        return {};
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new ScrHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

} // namespace spectrum

// Defined by moc for the static plugin above.
extern const QStaticPlugin qt_static_plugin_ScrPlugin();

namespace spectrum {

void registerScrFormat() {
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_ScrPlugin());
        return true;
    }();
    (void)registered;
}

} // namespace spectrum

#include "ScrFormat.moc"
