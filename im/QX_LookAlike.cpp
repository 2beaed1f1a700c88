/*
 * Reduces names and picture addresses to comparison keys and looks up whether a key belongs to
 * another user. QX_LookAlike computes the keys without keeping state; QX_LookAlikeIndex stores
 * them with their user ids and refills itself in follow() when the store's version differs.
 * Lookups take finished keys, so a caller passes its claim through nameKey or pictureKey first. A
 * raw name or address would miss its match.
 */
#include "im/QX_LookAlike.h"

#include "platform/foundation/Sqlite.h"
#include "uikit/TextDirection.h"

#include <QUrl>

#include <algorithm>

namespace {

// Characters that show nothing beside the format characters (category Cf): the rest of Unicode's
// default-ignorable code points, and the blank braille pattern, which draws as a space.
bool showsNothing(char32_t c) {
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           c == 0x2800 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// The characters of `text` that show something.
QString visible(const QString &text) {
    QString out;
    out.reserve(text.size());
    // Walks whole code points, since characters beyond U+FFFF, such as the variation selectors
    // from U+E0100, take two QChars and have no category of their own there.
    for (const uint c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Format || category == QChar::Other_Control || QChar::isSpace(c) ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph || showsNothing(c)) {
            continue;
        }
        // NFKC leaves the digits of other scripts as they are, so they are mapped here: the
        // Arabic-Indic three, U+0663, becomes "3".
        const int digit = QChar::category(c) == QChar::Number_DecimalDigit ? QChar::digitValue(c) : -1;
        if (digit >= 0) {
            out.append(QChar(u'0' + digit));
        } else {
            const char32_t code = c;
            out.append(QString::fromUcs4(&code, 1));
        }
    }
    return out;
}

}  // namespace

QString QX_LookAlike::nameKey(const QString &name) {
    // Folding case and composing may each bring out characters the other changes, and a
    // compatibility form may be a space: the steps run again on what the first pass gave.
    const QString once = visible(name).normalized(QString::NormalizationForm_KC).toCaseFolded();
    // U+00A8 shows why one pass is not enough: it passes the first visible(), NFKC turns it into a
    // space and U+0308, and only this second visible() drops that space.
    return visible(once.normalized(QString::NormalizationForm_KC)).normalized(QString::NormalizationForm_KC);
}

bool QX_LookAlike::isNumberKey(const QString &key) {
    if (key.isEmpty()) {
        return false;
    }
    // ASCII digits are enough because nameKey has already rewritten the decimal digits of other
    // scripts. A sign or separator at any place makes the key no number.
    for (const QChar c : key) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool QX_LookAlike::holdsControls(const QString &name) {
    const QList<uint> characters = name.toUcs4();
    return std::any_of(characters.cbegin(), characters.cend(), [](uint c) {
        return QChar::category(c) == QChar::Other_Control || TextDirection::isDirectionControl(c);
    });
}

QString QX_LookAlike::pictureKey(const QString &address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QUrl url(trimmed);
    // Text with neither scheme nor host, such as a bare file name, keeps its case and its path as
    // written.
    if (!url.isValid() || (url.scheme().isEmpty() && url.host().isEmpty())) {
        return trimmed;
    }
    QString scheme = url.scheme().toLower();
    // An address that starts with "//" and a host has no scheme and counts as web too.
    const bool web = scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web) {
        scheme = QStringLiteral("web");
    }
    QString host = url.host(QUrl::FullyDecoded).toLower();
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    // An IPv4 address written as IPv6.
    if (host.startsWith(QLatin1String("::ffff:")) && host.count(QLatin1Char('.')) == 3) {
        // The prefix is seven characters long; the rest goes through QUrl again so that it ends up
        // in the same form as a host written as plain IPv4.
        host = QUrl(QStringLiteral("http://") + host.mid(7)).host();
    }
    int port = url.port(-1);
    // The two web schemes share one key, so both ports are dropped whichever scheme was written.
    if (web && (port == 80 || port == 443)) {
        port = -1;
    }
    QString path = url.path(QUrl::FullyDecoded);
    // One replacement pass is not enough: "///" becomes "//" first and "/" only on the next turn.
    while (path.contains(QLatin1String("//"))) {
        path.replace(QLatin1String("//"), QLatin1String("/"));
    }
    QUrl steps;
    // The path is already decoded; DecodedMode keeps a remaining "%" literal instead of decoding
    // it a second time. For example, "/a//b/../c/" arrives here as "/a/b/../c/", becomes "/a/c/"
    // and leaves the loop below as "/a/c".
    steps.setPath(path, QUrl::DecodedMode);
    path = steps.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    // The root path "/" becomes empty, so a host with and without the final slash has one key.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return scheme + QStringLiteral("://") + host + (port < 0 ? QString() : QLatin1Char(':') + QString::number(port)) +
           path;
}

void QX_LookAlikeIndex::follow(quint64 version, const QString &sql, int nameColumns, const StoreQuery &runQuery) {
    if (isAt(version)) {
        return;
    }
    restart(version);
    runQuery(sql, [&](const SqliteStatement &row) {
        const QString userId = row.columnText(0);
        for (int column = 1; column < row.columnCount(); ++column) {
            // Column 0 is the user id. With nameColumns 2 and five columns, 1 and 2 are names, 3
            // and 4 pictures.
            if (column <= nameColumns) {
                addName(userId, row.columnText(column));
            } else {
                addPicture(userId, row.columnText(column));
            }
        }
    });
}

void QX_LookAlikeIndex::restart(quint64 version) {
    names_.clear();
    pictures_.clear();
    version_ = version;
    // Tells an index read at write count 0 from one never filled, whose version_ is 0 as well.
    filled_ = true;
}

void QX_LookAlikeIndex::addName(const QString &userId, const QString &name) {
    const QString key = QX_LookAlike::nameKey(name);
    if (!key.isEmpty()) {
        // The multi-hash keeps an entry for each person, so people who share a name are all found
        // under its key.
        names_.insert(key, userId);
    }
}

void QX_LookAlikeIndex::addPicture(const QString &userId, const QString &picture) {
    const QString key = QX_LookAlike::pictureKey(picture);
    if (!key.isEmpty()) {
        pictures_.insert(key, userId);
    }
}

bool QX_LookAlikeIndex::namesSomebodyElse(const QString &userId, const QString &nameKey) const {
    return heldByAnother(names_, userId, nameKey);
}

bool QX_LookAlikeIndex::picturesSomebodyElse(const QString &userId, const QString &pictureKey) const {
    return heldByAnother(pictures_, userId, pictureKey);
}

bool QX_LookAlikeIndex::heldByAnother(const QMultiHash<QString, QString> &keys, const QString &userId,
                                      const QString &key) {
    if (key.isEmpty()) {
        return false;
    }
    // Entries with equal keys lie next to each other, so the walk ends at the first different key.
    // If users 7 and 9 both hold the key, asking for 7 gives true because of 9; if only 7 holds
    // it, the answer is false.
    for (auto it = keys.constFind(key); it != keys.cend() && it.key() == key; ++it) {
        // A row without a user id is nobody's in particular: somebody else's too.
        if (it.value().isNull() || it.value() != userId) {
            return true;
        }
    }
    return false;
}
