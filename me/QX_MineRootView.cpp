#include "me/QX_MineRootView.h"

#include "platform/foundation/TextNumber.h"
#include "platform/net/ImageLoader.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {

const QColor kMineDarkGrey = QX_KitScreen::rgb(51, 51, 51);
const QColor kMineGrey = QX_KitScreen::rgb(153, 153, 153);

QLabel *mineLabel(const QRect &frame, int size, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setFont(QX_KitScreen::systemFont(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

bool mineHasText(const QString &text) {
    return QX_ObjectJudge::isExistWithString(text);
}

}  // namespace

const QString QX_MineRootView::kIntegrityTitle = QStringLiteral("0%\n个人资料完成度");
const QString QX_MineRootView::kPointsTitle = QStringLiteral("0\n积分");

QX_MineRootView::QX_MineRootView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();

    headBtn_ = new QX_KitButton(QRect(0, 0, w, 80), this);
    headBtn_->setObjectName(QStringLiteral("headBtn"));
    headBtn_->setBackgroundColor(Qt::white);
    headBtn_->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")),
                                 QX_KitButton::State::Highlighted);
    connect(headBtn_, &QPushButton::clicked, this, [this] {
        if (QX_MineRootViewDelegate *d = delegate_.get()) {
            d->mineViewHeadButtonClicked(headBtn_);
        }
    });

    portrait_ = new QX_KitButton(QRect(10, 10, 60, 60), headBtn_);
    portrait_->setObjectName(QStringLiteral("portrait"));
    connect(portrait_, &QPushButton::clicked, this, [this] {
        if (QX_MineRootViewDelegate *d = delegate_.get()) {
            d->mineViewPortraitClicked();
        }
    });
    name_ = mineLabel(QRect(80, 10, w - 110, 20), 15, kMineDarkGrey, headBtn_);
    name_->setObjectName(QStringLiteral("name"));
    brevantoNum_ = mineLabel(QRect(80, 30, w - 110, 20), 13, kMineGrey, headBtn_);
    brevantoNum_->setObjectName(QStringLiteral("brevantoNum"));
    signature_ = mineLabel(QRect(80, 50, w - 110, 20), 13, kMineGrey, headBtn_);
    signature_->setObjectName(QStringLiteral("signature"));
    rightImg_ = new QLabel(headBtn_);
    rightImg_->setGeometry(w - 25, 32, 15, 15);
    rightImg_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")));
    rightImg_->setScaledContents(true);

    integrityBtn_ = makeSummaryButton(QRect(0, 81, w / 2 - 1, 60), kIntegrityTag);
    integrityBtn_->setObjectName(QStringLiteral("integrityBtn"));
    integBtn_ = makeSummaryButton(QRect(w / 2, 81, w - w / 2, 60), kPointsTag);
    integBtn_->setObjectName(QStringLiteral("integBtn"));

    // The first four rows follow each other 51 points apart; "设置" stands apart, 60 lower.
    const struct {
        int y;
        const char *title;
        const char *icon;
    } rows[] = {{151, "我的状态", "status"},
                {202, "我的收获", "award"},
                {253, "我的技能", "skills"},
                {304, "我的爱好", "hobbys"},
                {364, "设置", "shezhi"}};
    for (int i = 0; i < 5; ++i) {
        rows_.append(makeRow(i, rows[i].y, QString::fromUtf8(rows[i].title), QString::fromLatin1(rows[i].icon)));
    }
    clearShownRecord();
}

QX_KitButton *QX_MineRootView::makeRow(int index, int y, const QString &title, const QString &icon) {
    const int w = width();
    auto *row = new QX_KitButton(QRect(0, y, w, 50), this);
    row->setObjectName(QStringLiteral("mineRow%1").arg(100 + index));
    row->setBackgroundColor(Qt::white);
    row->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("buttonHighLight")), QX_KitButton::State::Highlighted);
    UIView_Common::setTag(row, 100 + index);
    auto *image = new QLabel(row);
    image->setGeometry(12, 12, 25, 25);
    image->setScaledContents(true);
    image->setPixmap(QX_KitScreen::imageNamed(icon));
    QLabel *label = mineLabel(QRect(50, 10, w - 70, 30), 16, kMineDarkGrey, row);
    label->setText(title);
    connect(row, &QPushButton::clicked, this, [this, row] { mineTypeClicked(row); });
    return row;
}

QPushButton *QX_MineRootView::makeSummaryButton(const QRect &frame, int tag) {
    auto *button = new QPushButton(this);
    button->setGeometry(frame);
    button->setFont(QX_KitScreen::systemFont(14));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #666666; }"));
    UIView_Common::setTag(button, tag);
    connect(button, &QPushButton::clicked, this, [this, button] { mineTypeClicked(button); });
    return button;
}

void QX_MineRootView::mineTypeClicked(QWidget *sender) {
    if (QX_MineRootViewDelegate *d = delegate_.get()) {
        d->mineViewTypeButtonClicked(UIView_Common::tag(sender) - 100);
    }
}

QX_KitButton *QX_MineRootView::rowWithTag(int tag) const {
    const int index = tag - 100;
    return index >= 0 && index < rows_.size() ? rows_.at(index) : nullptr;
}

QString QX_MineRootView::accountNumberText(const QString &userId) {
    qsizetype digits = 0;
    while (digits < userId.size() && userId.at(digits) >= QLatin1Char('0') && userId.at(digits) <= QLatin1Char('9')) {
        ++digits;
    }
    const qint64 id = digits == 0 ? 0 : TextNumber::integerValue(QStringView(userId).left(digits));
    return QStringLiteral("Brevanto号：%1").arg(TextNumber::saturatingAdd(id, 100000));
}

void QX_MineRootView::mineViewGetValueWithEntity(const QX_MineEntity &entity) {
    mineEntity_ = entity;
    if (mineHasText(entity.fullName)) {
        name_->setText(entity.fullName);
    }
    if (mineHasText(entity.userId)) {
        brevantoNum_->setText(accountNumberText(entity.userId));
    }
    if (mineHasText(entity.signature)) {
        signature_->setText(entity.signature);
    }
    if (mineHasText(entity.headPortrait)) {
        loadPortrait(entity.headPortrait);
    }
    if (mineHasText(entity.reserve02)) {
        integrityBtn_->setText(QStringLiteral("%1%\n个人资料完成度").arg(entity.reserve02));
    }
    if (mineHasText(entity.reserve01)) {
        setPointsTotal(entity.reserve01);
    }
}

void QX_MineRootView::clearShownRecord() {
    mineEntity_ = {};
    name_->clear();
    brevantoNum_->clear();
    signature_->clear();
    portraitUrl_.clear();
    portrait_->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    integrityBtn_->setText(kIntegrityTitle);
    integBtn_->setText(kPointsTitle);
}

void QX_MineRootView::setPointsTotal(const QString &total) {
    integBtn_->setText(QStringLiteral("%1\n积分").arg(total));
}

void QX_MineRootView::loadPortrait(const QString &url) {
    portraitUrl_ = url;
    portrait_->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    QPointer<QX_KitButton> button(portrait_);
    ImageLoader::shared().load(
        QUrl(url),
        [this, button, url](const QPixmap &image, const QUrl &) {
            // A later record's portrait replaces this one; an unloadable picture keeps the placeholder.
            if (button && !image.isNull() && portraitUrl_ == url) {
                button->setBackgroundImage(image);
            }
        },
        this);
}
