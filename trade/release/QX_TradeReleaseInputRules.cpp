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

void installTitleBudget(QLineEdit *field, TitleCut when) {
    TextInput *input = TextInput::of(field);
    QObject::connect(input, &TextInput::textChanged, field, [field, input, when] {
        const QString text = field->text();
        if (!QX_ObjectJudge::isExistWithString(text) || (when == TitleCut::BeyondLength && text.size() <= kTitleBudget)) {
            return;
        }
        if (input->isComposing() && input->primaryLanguage() == QLatin1String(Keyboard::kChineseLanguage)) {
            return;
        }
        const QString cut = NSString_Common::link_jd_SubStrWithByteNum(kTitleBudget, text);
        if (cut != text) {
            field->setText(cut);
        }
    });
}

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
