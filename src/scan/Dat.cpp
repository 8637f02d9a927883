#include "scan/Dat.h"

#include "spectrum/UserFile.h"

#include <QXmlStreamReader>

namespace scan {

namespace {

DatRead refused(const QString& reason) {
    DatRead out;
    out.status = DatRead::Status::Refused;
    out.reason = reason;
    return out;
}

QString where(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
}

// The text of a simple element such as <name>, its children's text included.
QString textOf(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
}

class Reader {
public:
    Reader(const QByteArray& text, const RomSink& sink) : xml_(text), sink_(sink) {}

    DatRead read() {
        if (!xml_.readNextStartElement()) {
            return refused(xml_.hasError()
                               ? QStringLiteral("is not a DAT file (%1)").arg(where(xml_))
                               : QStringLiteral("is not a DAT file (it holds no XML element)"));
        }
        if (xml_.name() != u"datafile")
            return refused(QStringLiteral("is not a DAT file (its root element is <%1>)")
                               .arg(xml_.name().toString()));
        while (!stopped_ && xml_.readNextStartElement()) {
            if (xml_.name() == u"header")
                readHeader();
            else if (xml_.name() == u"game" || xml_.name() == u"machine")
                readGame();
            else
                xml_.skipCurrentElement();
        }
        if (stopped_) {
            out_.status = DatRead::Status::Stopped;
            return out_;
        }
        // Anything after the root element (a second one, text cut short) is a fault too.
        while (!xml_.atEnd() && !xml_.hasError())
            xml_.readNext();
        if (xml_.hasError()) {
            DatRead r = refused(QStringLiteral("is damaged (%1)").arg(where(xml_)));
            r.roms = out_.roms;
            return r;
        }
        out_.status = DatRead::Status::Ok;
        return out_;
    }

private:
    void readHeader() {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"name")
                out_.name = textOf(xml_);
            else
                xml_.skipCurrentElement();
        }
    }

    void readGame() {
        rom_.game = xml_.attributes().value(QLatin1String("name")).trimmed().toString();
        while (!stopped_ && xml_.readNextStartElement()) {
            if (xml_.name() == u"rom") readRom();
            xml_.skipCurrentElement();
        }
    }

    void readRom() {
        const QXmlStreamAttributes a = xml_.attributes();
        bool sizeOk = false;
        rom_.size = a.value(QLatin1String("size")).trimmed().toULongLong(&sizeOk);
        const std::optional<quint32> crc = crc32FromHex(a.value(QLatin1String("crc")));
        const QStringView sha1 = a.value(QLatin1String("sha1")).trimmed();
        rom_.sha1 = sha1.isEmpty() ? std::nullopt : sha1FromHex(sha1);
        rom_.rom = a.value(QLatin1String("name")).trimmed().toString();
        // A malformed SHA-1 leaves the entry unconfirmable: it is not taken on its CRC alone.
        if (rom_.game.isEmpty() || rom_.rom.isEmpty() || !sizeOk || !crc ||
            (!sha1.isEmpty() && !rom_.sha1) || a.value(QLatin1String("status")) == u"nodump") {
            ++out_.skipped;
            return;
        }
        rom_.crc = *crc;
        ++out_.roms;
        if (sink_ && !sink_(rom_)) stopped_ = true;
    }

    QXmlStreamReader xml_;
    const RomSink& sink_;
    DatRead out_;
    DatRom rom_;
    bool stopped_ = false;
};

} // namespace

DatRead parseDat(const QByteArray& xml, const RomSink& sink) {
    return Reader(xml, sink).read();
}

DatRead readDat(const QByteArray& nativePath, const RomSink& sink) {
    const spectrum::UserFile file = spectrum::readUserFile(nativePath, kMaxDatBytes);
    if (!file) return refused(spectrum::describe(file.status));
    return parseDat(file.data, sink);
}

} // namespace scan
