/*
 * Lays the tags out as coloured buttons in lines from left to right, with a delete badge on each
 * and the add button behind the last. Every drawing throws the old children away and builds new
 * ones from the list it is given, using the current width and edit flag; a change of any of these
 * shows after the next drawing. Taps open an alert, and its confirming action calls the delegate,
 * which talks to the server and draws again.
 */
#include "me/tags/QX_SkillAndHobbyView.h"

#include "core/refdb/QX_TypeExchange.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr double kTagStart = 10;
constexpr double kTagLabelHeight = 30;
constexpr double kTagLineStep = 50;
constexpr double kTagGap = 15;
constexpr double kTagBadge = 15;

QFont tagFont() {
    return TextMeasure::boldSystemFont(14);
}

}  // namespace

QX_SkillAndHobbyView::QX_SkillAndHobbyView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
}

QPushButton *QX_SkillAndHobbyView::delBtn() const {
    return delBtn_;
}

QPair<QString, QString> QX_SkillAndHobbyView::setSkillAndHobbyStringWith(const QString &text) {
    static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // Splits at the last "#": "C##ff8800" gives the name "C#" and the colour "ff8800". Without a
    // "#", or with something else behind it as in "Go#12", the whole text is the name and the
    // first table colour is used. The test matters because the colour is later put into a style
    // sheet.
    const qsizetype hash = text.lastIndexOf(QLatin1Char('#'));
    const QString colour = hash < 0 ? QString() : text.mid(hash + 1);
    if (hash < 0 || !sixHex.match(colour).hasMatch()) {
        return {text, QX_TypeExchange::getIconRBGColor(0)};
    }
    return {text.left(hash), colour};
}

void QX_SkillAndHobbyView::drawIconsWithIconArray(const QList<QX_SkillAndHobbyEntity> &iconArray) {
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once, since deleteLater waits for the event loop and the old buttons would
        // show under the new ones until then. Deleting later also keeps a button valid while its
        // own click is still being handled.
        child->hide();
        child->deleteLater();
    }
    // Cleared with the children, so that no member keeps pointing at a button about to be deleted.
    tagButtons_.clear();
    badgeButtons_.clear();
    addImgBtn_ = nullptr;
    emptyLabel_ = nullptr;

    const double viewWidth = width();
    double x = kTagStart;
    double y = kTagStart;
    const QFont font = tagFont();
    for (qsizetype i = 0; i < iconArray.size(); ++i) {
        const auto [name, colour] = setSkillAndHobbyStringWith(iconArray.at(i).tagText());
        // No wider than a line, its badge inside the view: a longer name ends in "…" inside the
        // label's padding.
        const double w = std::min(
            UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(name, font, kTagLabelHeight).width() + 20,
            viewWidth - kTagStart - kTagGap);
        // With a width of 320 and labels of 80, x runs 10, 105, 200; the fourth would need 295 +
        // 80 + 15 = 390 and starts a new line at x 10, y 60. The widest label, 320 - 10 - 15 =
        // 295, ends at exactly 320 with its gap and fits a line of its own.
        if (x + w + kTagGap > viewWidth) {
            x = kTagStart;
            y += kTagLineStep;
        }
        // Label and badge share the number, so a tap on either names the same list entry.
        const int tag = kTagBase + static_cast<int>(i);
        auto *label = new QPushButton(name, this);
        label->setObjectName(QStringLiteral("tagLabel"));
        label->setProperty("tag", tag);
        label->setFont(font);
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, w, kTagLabelHeight)));
        label->setStyleSheet(QStringLiteral("QPushButton { background-color: #%1; color: white; border: none; "
                                            "border-radius: 3px; padding: 0 10px; }")
                                 .arg(colour.toLower()));
        label->setEnabled(isEdit_);
        connect(label, &QPushButton::clicked, this, [this, label] { tagButtonClicked(label); });
        label->show();
        tagButtons_.append(label);

        auto *badge = new QPushButton(this);
        badge->setObjectName(QStringLiteral("shanchu"));
        badge->setProperty("tag", tag);
        // Centred on the label's upper right corner: for x 10, y 10 and w 80 it starts at 82.5,
        // 2.5. The starting margin of 10 leaves room for the 7.5 points above the first line.
        badge->setGeometry(QX_KitScreen::pixelFrame(QRectF(x + w - kTagBadge / 2, y - kTagBadge / 2, kTagBadge, kTagBadge)));
        badge->setIcon(QX_KitScreen::imageNamed(QStringLiteral("shanchu")));
        badge->setIconSize(QSize(15, 15));
        badge->setFlat(true);
        badge->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        connect(badge, &QPushButton::clicked, this, [this, badge] { tagButtonClicked(badge); });
        // Built outside edit mode too, but not shown.
        badge->setVisible(isEdit_);
        badge->raise();
        badgeButtons_.append(badge);
        x += w + kTagGap;
    }
    if (x + kTagGap > viewWidth) {
        x = kTagStart;
        y += kTagLineStep;
    }
    addImgBtn_ = new QPushButton(this);
    addImgBtn_->setObjectName(QStringLiteral("shouhuojiahao"));
    addImgBtn_->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, 30, 30)));
    addImgBtn_->setIcon(QX_KitScreen::imageNamed(QStringLiteral("shouhuojiahao")));
    addImgBtn_->setIconSize(QSize(30, 30));
    addImgBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    connect(addImgBtn_, &QPushButton::clicked, this, &QX_SkillAndHobbyView::addButtonClicked);
    addImgBtn_->show();
    // Appears only for an empty list with a text set. It starts 40 to the right of x, past the
    // 30-point add button and a gap of 10; with a width of 320 and x 10 it runs from 50 to 310.
    if (iconArray.isEmpty() && !emptyText_.isEmpty()) {
        emptyLabel_ = new QLabel(emptyText_, this);
        emptyLabel_->setObjectName(QStringLiteral("emptyText"));
        emptyLabel_->setTextFormat(Qt::PlainText);
        emptyLabel_->setFont(TextMeasure::systemFont(15));
        QPalette grey = emptyLabel_->palette();
        grey.setColor(QPalette::WindowText, QColor(150, 150, 150));
        emptyLabel_->setPalette(grey);
        emptyLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(x + 40, y, viewWidth - x - 50, 30)));
        emptyLabel_->show();
    }
    // The badges sit over the neighbouring labels' corners.
    for (QPushButton *badge : badgeButtons_) {
        // Each label built after a badge was stacked above it, so the raise inside the loop is not
        // enough and is repeated once all labels exist.
        badge->raise();
    }
}

void QX_SkillAndHobbyView::addButtonClicked() {
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("添加标签"), QStringLiteral("\n"));
    alert->addTextField([](QLineEdit *field) {
        field->setPlaceholderText(QStringLiteral("标签长度不能超过20个字"));
        // The field serves as context of the connection below, so the handler goes away together
        // with the field.
        TextInput *input = TextInput::of(field);
        // A composition is left whole while it is picked; its commit is cut.
        QObject::connect(input, &TextInput::textChanged, field, [input] {
            // Both conditions must hold: under another keyboard language the text is cut even
            // during a composition.
            if (input->primaryLanguage() == QLatin1String(Keyboard::kChineseLanguage) && input->isComposing()) {
                return;
            }
            input->cutToLength(kMaxLength);
        });
    });
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // The action runs when the user answers, and by then the view or the alert may be gone. The
    // alert is handed on because the delegate reads the name from its text field.
    QPointer<QX_SkillAndHobbyView> self(this);
    QPointer<AlertController> guard(alert);
    alert->addAction(QStringLiteral("添加"), AlertController::ActionStyle::Default, [self, guard] {
        if (self && guard && self->delegate_) {
            self->delegate_->skillAndHobbyViewAddButtonClicked(guard);
        }
    });
    alert->presentFrom(this);
}

void QX_SkillAndHobbyView::tagButtonClicked(QPushButton *button) {
    // Outside edit mode a tap must not lead to a deletion, whichever button sent it.
    if (!isEdit_) {
        return;
    }
    // Remembered before the sheet opens, because the confirming action reads the member when it
    // runs. The delegate finds the tag by the number this button carries, and cancelling calls
    // nothing.
    delBtn_ = button;
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确认删除此标签吗？"), QString(),
                                                            AlertController::Style::ActionSheet);
    QPointer<QX_SkillAndHobbyView> self(this);
    sheet->addAction(QStringLiteral("确认"), AlertController::ActionStyle::Destructive, [self] {
        if (self && self->delBtn_ && self->delegate_) {
            self->delegate_->skillAndHobbyViewDeleteButtonClicked(self->delBtn_);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}
