#include "platform/contacts/VCardReader.h"

#include <QBuffer>
#include <QStringDecoder>

#include <array>

namespace {

struct VCardLine {
    QByteArray name;                      // upper case, without group
    QList<QByteArray> parameters;         // as written, e.g. "TYPE=CELL", "QUOTED-PRINTABLE"
    QByteArray value;
};

bool vcardIsQuotedPrintable(const QByteArray &line) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// The logical lines of a vCard read from a device, folding undone, one at a time, so that a book
// of any size is read in little memory: a line that starts with a space or tab continues the one
// before, and a quoted-printable value that ends in "=" continues on the next line. A logical line
// longer than kVCardMaxLineBytes (an embedded photo, say) is skipped whole: no field the app reads
// is that long.
constexpr qsizetype kVCardMaxLineBytes = 1024 * 1024;
// A physical line is read in pieces of at most this many bytes into one buffer the reader keeps:
// asking the device for a fresh array per line would reserve the whole piece for every line, and
// most lines of a card are a few dozen bytes.
constexpr qint64 kVCardReadChunk = 4 * 1024;

class VCardLines final {
public:
    explicit VCardLines(QIODevice &device) : device_(device) {}

    // The next logical line; false once the device has no more.
    bool next(QByteArray &line) {
        QByteArray physical;
        bool physicalTooLong = false;
        while (readPhysical(physical, physicalTooLong)) {
            if (softBreak_) {
                current_.chop(1);
                append(physical, physicalTooLong);
            } else if (inLine() && !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
                append(physical.mid(1), physicalTooLong);
            } else {
                const bool ready = take(line);
                append(physical, physicalTooLong);
                softBreak_ = !tooLong_ && current_.endsWith('=') && vcardIsQuotedPrintable(current_);
                if (ready) {
                    return true;
                }
                continue;
            }
            softBreak_ = !tooLong_ && current_.endsWith('=') && vcardIsQuotedPrintable(current_);
        }
        softBreak_ = false;
        return take(line);
    }

private:
    // One physical line without its line end, read in chunks; beyond the limit it is only
    // consumed. False at the end of the device.
    bool readPhysical(QByteArray &out, bool &tooLong) {
        out.clear();
        tooLong = false;
        bool any = false;
        while (true) {
            // readLine() writes a terminating zero after what it read.
            const qint64 read = device_.readLine(chunk_.data(), qint64(chunk_.size()));
            if (read <= 0) {
                return any;
            }
            any = true;
            const bool ended = chunk_[read - 1] == '\n';
            if (!tooLong) {
                out.append(chunk_.data(), qsizetype(read));
                if (out.size() > kVCardMaxLineBytes + 2) {
                    tooLong = true;
                    out.clear();
                }
            }
            if (ended) {
                if (out.endsWith('\n')) {
                    out.chop(1);
                }
                if (out.endsWith('\r')) {
                    out.chop(1);
                }
                return true;
            }
        }
    }

    [[nodiscard]] bool inLine() const { return !current_.isEmpty() || tooLong_; }

    void append(const QByteArray &piece, bool pieceTooLong) {
        if (pieceTooLong || tooLong_ || current_.size() + piece.size() > kVCardMaxLineBytes) {
            tooLong_ = true;
            current_.clear();
            return;
        }
        current_ += piece;
    }

    // Hands over the line gathered so far (none when it was too long) and starts afresh.
    bool take(QByteArray &line) {
        const bool ready = !tooLong_ && !current_.isEmpty();
        if (ready) {
            line = current_;
        }
        current_.clear();
        tooLong_ = false;
        return ready;
    }

    QIODevice &device_;
    std::array<char, kVCardReadChunk + 1> chunk_{};
    QByteArray current_;
    bool tooLong_ = false;
    bool softBreak_ = false;
};

std::optional<VCardLine> vcardParseLine(const QByteArray &line) {
    // The first ":" that is not inside a quoted parameter value ends the name part.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0) {
        return std::nullopt;
    }
    VCardLine parsed;
    QList<QByteArray> head = line.left(colon).split(';');
    QByteArray name = head.takeFirst().trimmed();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        name = name.mid(dot + 1);
    }
    parsed.name = name.toUpper();
    for (const QByteArray &parameter : head) {
        parsed.parameters.append(parameter.trimmed());
    }
    parsed.value = line.mid(colon + 1);
    return parsed;
}

bool vcardHasParameter(const VCardLine &line, const QByteArray &text) {
    for (const QByteArray &parameter : line.parameters) {
        const QByteArray upper = parameter.toUpper();
        if (upper == text || upper.endsWith('=' + text)) {
            return true;
        }
    }
    return false;
}

QByteArray vcardParameterValue(const VCardLine &line, const QByteArray &key) {
    for (const QByteArray &parameter : line.parameters) {
        if (parameter.toUpper().startsWith(key + '=')) {
            QByteArray value = parameter.mid(key.size() + 1);
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2) {
                value = value.mid(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

QByteArray vcardQuotedPrintable(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == text.size() - 1) {
            break;  // a soft break at the end
        }
        out += c;
    }
    return out;
}

QString vcardDecodedValue(const VCardLine &line) {
    QByteArray bytes = line.value;
    if (vcardHasParameter(line, "QUOTED-PRINTABLE")) {
        bytes = vcardQuotedPrintable(bytes);
    }
    const QByteArray charset = vcardParameterValue(line, "CHARSET");
    if (!charset.isEmpty() && charset.toUpper() != "UTF-8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(bytes);
        }
    }
    return QString::fromUtf8(bytes);
}

// Splits a structured value at unescaped ";" and resolves the escapes of each field.
QStringList vcardFields(const QString &value, QChar separator) {
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == QLatin1Char('n') || next == QLatin1Char('N')) {
                current += QLatin1Char('\n');
            } else {
                current += next;
            }
        } else if (c == separator) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    return fields;
}

QString vcardText(const QString &value) {
    return vcardFields(value, QChar(0)).join(QString()).trimmed();
}

bool vcardIsEastAsian(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString VCardReader::compositeName(const QString &givenName, const QString &familyName) {
    const QString given = givenName.trimmed();
    const QString family = familyName.trimmed();
    if (given.isEmpty() || family.isEmpty()) {
        return given.isEmpty() ? family : given;
    }
    if (vcardIsEastAsian(given) || vcardIsEastAsian(family)) {
        return family + given;
    }
    return given + QLatin1Char(' ') + family;
}

QList<PhoneContact> VCardReader::parse(const QByteArray &data) {
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

QList<PhoneContact> VCardReader::read(QIODevice &device) {
    QList<PhoneContact> contacts;
    if (device.peek(3) == "\xEF\xBB\xBF") {
        device.skip(3);
    }
    VCardLines lines(device);
    std::optional<PhoneContact> card;
    QString formattedName;
    QByteArray raw;
    while (lines.next(raw)) {
        const auto line = vcardParseLine(raw);
        if (!line) {
            continue;
        }
        if (line->name == "BEGIN" && line->value.trimmed().toUpper() == "VCARD") {
            card = PhoneContact{};
            formattedName.clear();
            continue;
        }
        if (!card) {
            continue;
        }
        if (line->name == "END" && line->value.trimmed().toUpper() == "VCARD") {
            card->compositeName = formattedName.isEmpty()
                                      ? compositeName(card->givenName, card->familyName)
                                      : formattedName;
            contacts.append(*card);
            card.reset();
            continue;
        }
        const QString value = vcardDecodedValue(*line);
        if (line->name == "FN") {
            formattedName = vcardText(value);
        } else if (line->name == "N") {
            const QStringList parts = vcardFields(value, QLatin1Char(';'));
            card->familyName = parts.value(0).trimmed();
            card->givenName = parts.value(1).trimmed();
        } else if (line->name == "TEL") {
            QString number = vcardText(value);
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
                number = number.mid(4);
            }
            if (!number.isEmpty()) {
                card->phoneNumbers.append(number);
            }
        }
    }
    return contacts;
}
