#include "uikit/QX_SearchKeyword.h"

#include <QLineEdit>

namespace {

// `text` without the first halves of pairs whose second half the length limit cut away.
QString withoutLoneHighSurrogates(QString text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())) {
            text.remove(i, 1);
        }
    }
    return text;
}

}  // namespace

QString QX_SearchKeyword::cut(const QString &keyword) {
    if (keyword.size() <= kMaxLength) {
        return keyword;
    }
    QString kept = keyword.left(kMaxLength);
    if (kept.back().isHighSurrogate()) {
        kept.chop(1);
    }
    return kept;
}

void QX_SearchKeyword::limit(QLineEdit *field) {
    if (!field) {
        return;
    }
    field->setMaxLength(qMax(kMaxLength, int(field->text().size())));
    // The field cuts by UTF-16 units: a character of two cut in half at the limit goes whole.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        const QString whole = withoutLoneHighSurrogates(text);
        if (whole != text) {
            const int cursor = field->cursorPosition();
            field->setText(whole);
            field->setCursorPosition(qMin(cursor, int(whole.size())));
        }
    });
}
