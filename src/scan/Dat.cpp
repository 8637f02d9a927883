#include "scan/Dat.h"

#include "spectrum/UserFile.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace scan {

namespace {

// The reader is given the text a part at a time, so that a long stretch of it (megabytes of
// blanks, or of entries passed over) still asks whether to go on.
constexpr qsizetype kPartBytes = 64 * 1024;

DatRead refused(const QString& reason) {
    DatRead out;
    out.status = DatRead::Status::Refused;
    out.reason = reason;
    return out;
}

QString where(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
}

// True when the DOCTYPE `dtd` carries declarations of its own between brackets (entities
// among them), rather than only naming an outside DTD.
bool declaresOwnDtd(QStringView dtd) {
    QChar quote;
    for (QChar c : dtd) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            return true;
        }
    }
    return false;
}

// One pass over the tokens, without recursion: the depth of the elements is counted, never
// followed on the stack.
class Reader {
public:
    Reader(const QByteArray& text, const RomSink& sink, const KeepGoing& keepGoing)
        : text_(text), sink_(sink), keepGoing_(keepGoing) {}

    DatRead read() {
        while (next() && !xml_.isStartElement()) {
            if (xml_.isDTD() && declaresOwnDtd(xml_.text()))
                return refused(QStringLiteral("is not read (it declares a DTD of its own, "
                                              "which DAT files do not use)"));
        }
        if (stopped_) return ended(DatRead::Status::Stopped);
        if (!xml_.isStartElement()) {
            return refused(xml_.hasError()
                               ? QStringLiteral("is not a DAT file (%1)").arg(where(xml_))
                               : QStringLiteral("is not a DAT file (it holds no XML element)"));
        }
        if (xml_.name() != u"datafile")
            return refused(QStringLiteral("is not a DAT file (its root element is <%1>)")
                               .arg(xml_.name().toString()));
        // Anything after the root element (a second one, text cut short) is a fault too.
        while (next() && take()) {
        }
        if (stopped_) return ended(DatRead::Status::Stopped);
        if (!fault_.isEmpty() || xml_.hasError()) {
            DatRead r = refused(
                fault_.isEmpty() ? QStringLiteral("is damaged (%1)").arg(where(xml_)) : fault_);
            r.roms = out_.roms;
            return r;
        }
        return ended(DatRead::Status::Ok);
    }

private:
    enum class Inside { Other, Header, HeaderName, Game };

    // The next token, false at the end, at a fault or when stopped.
    bool next() {
        for (;;) {
            xml_.readNext();
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
                fed_ == text_.size())
                break;
            if (keepGoing_ && !keepGoing_()) {
                stopped_ = true;
                return false;
            }
            feed(kPartBytes);
        }
        if (xml_.hasError() || xml_.atEnd()) return false;
        if (xml_.isStartElement() && ++depth_ > kMaxDatDepth)
            return fail(QStringLiteral("is not read (its elements nest more than %1 deep, "
                                       "line %2)")
                            .arg(kMaxDatDepth)
                            .arg(xml_.lineNumber()));
        if (xml_.isEndElement() && --depth_ == 0) {
            // Given the rest at once: at the end of a part just after the root element the
            // reader would end the document there, without seeing what follows.
            feed(text_.size() - fed_);
        }
        return true;
    }

    void feed(qsizetype bytes) {
        bytes = std::min(bytes, text_.size() - fed_);
        if (bytes <= 0) return;
        xml_.addData(QByteArray::fromRawData(text_.constData() + fed_, bytes));
        fed_ += bytes;
    }

    bool fail(const QString& reason) {
        fault_ = reason;
        return false;
    }

    // What one token inside the root element means; false to stop.
    bool take() {
        switch (xml_.tokenType()) {
        case QXmlStreamReader::StartElement:
            return startElement();
        case QXmlStreamReader::Characters:
            if (inside_ == Inside::HeaderName) {
                if (headerName_.size() + xml_.text().size() > kMaxDatName) return nameTooLong();
                headerName_ += xml_.text();
            }
            return true;
        case QXmlStreamReader::EndElement:
            if (inside_ == Inside::HeaderName && depth_ == 2) {
                out_.name = headerName_.trimmed();
                inside_ = Inside::Header;
            } else if (depth_ == 1) {
                inside_ = Inside::Other;
            }
            return true;
        default:
            return true;
        }
    }

    bool startElement() {
        const QStringView name = xml_.name();
        if (depth_ == 2) {
            inside_ = Inside::Other;
            if (name == u"header") {
                inside_ = Inside::Header;
            } else if (name == u"game" || name == u"machine") {
                inside_ = Inside::Game;
                return keptName(xml_.attributes().value(QLatin1String("name")), rom_.game);
            }
        } else if (depth_ == 3 && inside_ == Inside::Header && name == u"name") {
            inside_ = Inside::HeaderName;
            headerName_.clear();
        } else if (depth_ == 3 && inside_ == Inside::Game && name == u"rom") {
            return readRom();
        }
        return true;
    }

    bool nameTooLong() {
        return fail(QStringLiteral("is not read (a name on line %1 is longer than %2 characters)")
                        .arg(xml_.lineNumber())
                        .arg(kMaxDatName));
    }

    bool keptName(QStringView value, QString& name) {
        value = value.trimmed();
        if (value.size() > kMaxDatName) return nameTooLong();
        name = value.toString();
        return true;
    }

    bool readRom() {
        const QXmlStreamAttributes a = xml_.attributes();
        if (!keptName(a.value(QLatin1String("name")), rom_.rom)) return false;
        bool sizeOk = false;
        rom_.size = a.value(QLatin1String("size")).trimmed().toULongLong(&sizeOk);
        const std::optional<quint32> crc = crc32FromHex(a.value(QLatin1String("crc")));
        const QStringView sha1 = a.value(QLatin1String("sha1")).trimmed();
        rom_.sha1 = sha1.isEmpty() ? std::nullopt : sha1FromHex(sha1);
        // A malformed SHA-1 leaves the entry unconfirmable: it is not taken on its CRC alone.
        if (rom_.game.isEmpty() || rom_.rom.isEmpty() || !sizeOk || !crc ||
            (!sha1.isEmpty() && !rom_.sha1) || a.value(QLatin1String("status")) == u"nodump") {
            ++out_.skipped;
            return true;
        }
        rom_.crc = *crc;
        ++out_.roms;
        if (sink_ && !sink_(rom_)) stopped_ = true;
        return !stopped_;
    }

    DatRead ended(DatRead::Status status) {
        out_.status = status;
        return out_;
    }

    const QByteArray& text_;
    const RomSink& sink_;
    const KeepGoing& keepGoing_;
    QXmlStreamReader xml_;
    qsizetype fed_ = 0;
    int depth_ = 0;
    Inside inside_ = Inside::Other;
    QString headerName_; // the header's name as it is read
    QString fault_;
    DatRead out_;
    DatRom rom_;
    bool stopped_ = false;
};

} // namespace

DatRead parseDat(const QByteArray& xml, const RomSink& sink, const KeepGoing& keepGoing) {
    return Reader(xml, sink, keepGoing).read();
}

DatRead readDat(const QByteArray& nativePath, const RomSink& sink, const KeepGoing& keepGoing) {
    const spectrum::UserFile file = spectrum::readUserFile(nativePath, kMaxDatBytes);
    if (!file) {
        DatRead r = refused(spectrum::describe(file.status));
        r.unreadable = file.status != spectrum::UserFile::Status::TooLarge;
        return r;
    }
    return parseDat(file.data, sink, keepGoing);
}

} // namespace scan
