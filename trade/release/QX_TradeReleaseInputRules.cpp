#include "trade/release/QX_TradeReleaseInputRules.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace {
const QChar kNoBreakSpace(0x00A0);

bool spaceLanguage() {
    const QString language = Keyboard::shared().primaryLanguage();
    return language == QLatin1String(Keyboard::kChineseLanguage) ||
           language == QLatin1String(Keyboard::kEnglishLanguage);
}

// The title's limit: with TitleCut::Always a non-blank title fits the budget; with BeyondLength
// only a title of more than kTitleBudget characters has to.
bool titleFits(const QString &text, QX_TradeReleaseInputRules::TitleCut when) {
    using QX_TradeReleaseInputRules::kTitleBudget;
    if (!QX_ObjectJudge::isExistWithString(text) ||
        (when == QX_TradeReleaseInputRules::TitleCut::BeyondLength && text.size() <= kTitleBudget)) {
        return true;
    }
    return NSString_Common::link_jd_SubStrWithByteNum(kTitleBudget, text) == text;
}

// Keeps a title field within its limit as the user edits it, without ever taking back what was
// typed before: a key that would pass the limit is refused, and of a paste or an input method's
// commit only its beginning that fits is taken (never half of a character of two units). The
// field's text from before the change stays as it was, the caret where the change was. A text the
// program set (a post opened for editing) is kept whole, however long: it may lose characters, but
// nothing is added to it until it fits. Under the Chinese keyboard the change is judged once no
// composition is left, so a candidate being picked is never broken.
class TitleBudget final : public QObject {
public:
    TitleBudget(QLineEdit *field, QX_TradeReleaseInputRules::TitleCut when)
        : QObject(field), field_(field), when_(when), kept_(field->text()) {
        TextInput *input = TextInput::of(field);
        connect(input, &TextInput::textChanged, this, [this, input] {
            if (input->isComposing() && input->primaryLanguage() == QLatin1String(Keyboard::kChineseLanguage)) {
                return;
            }
            changed();
        });
    }

private:
    void changed() {
        const QString text = field_->text();
        // The program's text (setText leaves the field unmodified) is taken as it is.
        if (!field_->isModified() || text == kept_ || titleFits(text, when_)) {
            kept_ = text;
            return;
        }
        // What the edit put between the unchanged start and end.
        const qsizetype shorter = qMin(text.size(), kept_.size());
        qsizetype start = 0;
        while (start < shorter && text.at(start) == kept_.at(start)) {
            ++start;
        }
        qsizetype end = 0;
        while (end < shorter - start && text.at(text.size() - 1 - end) == kept_.at(kept_.size() - 1 - end)) {
            ++end;
        }
        const QString added = text.mid(start, text.size() - start - end);
        if (added.isEmpty()) {
            kept_ = text;  // only taken away from a longer text the program set
            return;
        }
        const auto with = [&](qsizetype count) { return text.left(start) + added.left(count) + text.right(end); };
        // The longest beginning of what was added that fits; more of it never fits better.
        qsizetype fitting = 0;
        qsizetype beyond = added.size();
        while (beyond - fitting > 1) {
            const qsizetype middle = (fitting + beyond) / 2;
            (titleFits(with(middle), when_) ? fitting : beyond) = middle;
        }
        if (fitting > 0 && added.at(fitting - 1).isHighSurrogate()) {
            --fitting;
        }
        const bool taken = fitting > 0 && titleFits(with(fitting), when_);
        const QString result = taken ? with(fitting) : kept_;
        kept_ = result;
        field_->setText(result);
        field_->setCursorPosition(int(start + (taken ? fitting : 0)));
    }

    QLineEdit *field_;
    QX_TradeReleaseInputRules::TitleCut when_;
    QString kept_;  // the text as the limit last let it stand
};

class NoBreakSpaceFilter final : public QObject {
public:
    explicit NoBreakSpaceFilter(QLineEdit *field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != field_ || !spaceLanguage()) {
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->text() == QLatin1String(" ") && !TextInput::isComposing(field_)) {
                field_->insert(QString(kNoBreakSpace));
                return true;
            }
        } else if (event->type() == QEvent::InputMethod) {
            auto *method = static_cast<QInputMethodEvent *>(event);
            if (method->commitString() == QLatin1String(" ") && method->preeditString().isEmpty() &&
                !TextInput::isComposing(field_)) {
                field_->insert(QString(kNoBreakSpace));
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit *field_;
};
}  // namespace

namespace QX_TradeReleaseInputRules {

void installTitleBudget(QLineEdit *field, TitleCut when) { new TitleBudget(field, when); }

void installNoBreakSpace(QLineEdit *field) { field->installEventFilter(new NoBreakSpaceFilter(field)); }

QString sentText(const QLineEdit *field) { return NSString_Common::withPlainSpaces(field->text()); }

void installPriceCheck(QLineEdit *field, std::function<void()> refused) {
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, refused = std::move(refused)] {
        const QString text = field->text();
        if (QX_ObjectJudge::isExistWithString(text) && !NSString_Common::isCheckPrice(text)) {
            field->clear();
            if (refused) {
                refused();
            }
        }
    });
}

void installIntroduceLimit(QTextEdit *box, std::function<void()> beyond) {
    TextInput *input = TextInput::of(box);
    QObject::connect(input, &TextInput::textChanged, box, [box, input, beyond = std::move(beyond)] {
        if (input->isComposing() || box->toPlainText().size() <= kIntroduceLength) {
            return;
        }
        if (input->cutToLength(kIntroduceLength)) {
            Keyboard::shared().dismiss();
            if (beyond) {
                beyond();
            }
        }
    });
}

}  // namespace QX_TradeReleaseInputRules
