#include "uikit/QX_DynamicLabel.h"

#include "uikit/NSString_Common.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <algorithm>

namespace {
constexpr double kMargin = 15;
constexpr double kGap = 15;
constexpr double kDynamicTagHeight = 25;
constexpr double kTextPadding = 20;

// A keyword's title keeps the padding at both ends, also when a long one ends in "…".
class KeywordButton final : public QX_KitButton {
public:
    using QX_KitButton::QX_KitButton;
    [[nodiscard]] QRectF titleRectForContentRect(const QRectF &contentRect) const override {
        return text().isEmpty() ? QRectF()
                                : contentRect.adjusted(kTextPadding / 2, 0, -kTextPadding / 2, 0);
    }
};
}  // namespace

QX_DynamicLabel::QX_DynamicLabel(const QRect &frame, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
}

void QX_DynamicLabel::layoutLabelViewWithTitles(const QStringList &titles) {
    const QFont font = QX_KitScreen::systemFont(14);
    // Every list starts at the top left; owners clear the previous one first (cleanSubviews).
    x_ = kMargin;
    y_ = kMargin;
    for (const QString &title : titles) {
        const double w = NSString_Common::countLength(title, font) + kTextPadding;
        auto *button = new KeywordButton(this);
        button->setObjectName(QStringLiteral("keywordButton"));
        button->setTitle(title);
        button->setFont(font);
        button->setTitleColor(QColor(128, 128, 128));
        button->setCornerRadius(3);
        button->setBorder(1, QX_KitScreen::rgb(102, 102, 102));

        double x = x_;
        double y = y_;
        // A keyword that would pass the right edge opens a new row, even when it is wider than
        // the whole row (the first row then stays empty).
        if (x + w > defaultFrame_.width()) {
            x = kMargin;
            y = y_ + kDynamicTagHeight + kGap;
        }
        // No wider than a row between the margins: a longer keyword ends in "…" inside it.
        const double shown = std::min(w, defaultFrame_.width() - 2 * kMargin);
        button->setGeometry(qRound(x), qRound(y), qCeil(shown), qRound(kDynamicTagHeight));
        setGeometry(defaultFrame_.x(), defaultFrame_.y(), defaultFrame_.width(),
                    qRound(y + kDynamicTagHeight + kMargin));
        y_ = y;
        x_ = x + shown + kGap;
        connect(button, &QAbstractButton::clicked, this, [this, button] { keywordsClick(button); });
        button->show();
    }
}

void QX_DynamicLabel::cleanSubviews() {
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        child->deleteLater();
    }
}

void QX_DynamicLabel::keywordsClick(QX_KitButton *sender) {
    if (auto *delegate = delegate_.get()) {
        delegate->clickLabelWithLabelTitle(sender->title());
    }
}

QList<QX_KitButton *> QX_DynamicLabel::keywordButtons() const {
    QList<QX_KitButton *> buttons;
    for (QX_KitButton *button : findChildren<QX_KitButton *>(Qt::FindDirectChildrenOnly)) {
        if (!button->isHidden()) {
            buttons.append(button);
        }
    }
    return buttons;
}
