#include "schedule/calendar/QX_RunningCouseListTableViewCell.h"

#include "platform/foundation/TextNumber.h"
#include "schedule/calendar/QX_RunningCouseEntity.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QtMath>

namespace {
double runCouseTextWidth() {
    return QX_KitScreen::width() - 25 - 70;
}

QLabel *runCouseLabel(QWidget *parent, const QString &text, double fontSize, double grey) {
    auto *label = new QLabel(text, parent);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(float(grey), float(grey), float(grey)));
    label->setPalette(palette);
    label->show();
    return label;
}
}  // namespace

QX_RunningCouseListTableViewCell::QX_RunningCouseListTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionStyle(SelectionStyle::None);
}

double QX_RunningCouseListTableViewCell::titleHeightWithName(const QString &eventName) {
    if (eventName.trimmed().isEmpty()) {
        return 0;
    }
    return TextMeasure::boundingSize(eventName, QX_KitScreen::systemFont(16), QSizeF(runCouseTextWidth(), 1000),
                                     TextMeasure::UsesLineFragmentOrigin)
        .height();
}

double QX_RunningCouseListTableViewCell::rowHeightWithName(const QString &eventName) {
    return titleHeightWithName(eventName) + 20 + 40;
}

void QX_RunningCouseListTableViewCell::clearAction() {
    for (QLabel **label : {&couseName_, &teacherName_, &commpanyName_}) {
        delete *label;
        *label = nullptr;
    }
    delete applyButton_;
    applyButton_ = nullptr;
}

void QX_RunningCouseListTableViewCell::setMessageWithRunningEntity(const QX_RunningCouseEntity &entity) {
    const double W = QX_KitScreen::width();
    const double textWidth = runCouseTextWidth();
    const QSizeF titleSize =
        entity.eventName.trimmed().isEmpty()
            ? QSizeF()
            : TextMeasure::boundingSize(entity.eventName, QX_KitScreen::systemFont(16), QSizeF(textWidth, 1000),
                                        TextMeasure::UsesLineFragmentOrigin);
    const double h = titleSize.height();
    QWidget *content = contentView();

    couseName_ = runCouseLabel(content, entity.eventName, 16, 0.2);
    couseName_->setObjectName(QStringLiteral("couseName"));
    couseName_->setWordWrap(true);
    QX_RunningGeometry::setFrame(couseName_, QRectF(10, 5, titleSize.width(), h));
    // The measured box is exact to a fraction of a pixel: the label gets the whole pixels it
    // needs, so it wraps where the measure did.
    couseName_->setGeometry(10, 5, qCeil(titleSize.width()) + 1, qCeil(h));
    teacherName_ = runCouseLabel(content, entity.realName, 14, 0.4);
    teacherName_->setObjectName(QStringLiteral("teacherName"));
    QX_RunningGeometry::setFrame(teacherName_, QRectF(10, 5 + h + 5, textWidth, 20));
    commpanyName_ = runCouseLabel(content, entity.eventUnit, 14, 0.4);
    commpanyName_->setObjectName(QStringLiteral("commpanyName"));
    QX_RunningGeometry::setFrame(commpanyName_, QRectF(10, 5 + h + 5 + 20 + 5, textWidth, 20));

    applyButton_ = new QX_IndexPathButton(content);
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    QX_RunningGeometry::setFrame(applyButton_, QRectF(W - 80, (h + 30) / 2, 70, 30));
    applyButton_->setCornerRadius(5);
    applyButton_->setFont(QX_KitScreen::systemFont(14));
    if (TextNumber::integerValue(entity.isApply) == 1) {
        applyButton_->setTitle(QStringLiteral("已申请"));
        applyButton_->setTitleColor(Qt::darkGray, QX_KitButton::State::Normal);
        applyButton_->setTitleColor(Qt::darkGray, QX_KitButton::State::Highlighted);
        applyButton_->setBorder(1, Qt::transparent);
    } else {
        const QPixmap image = QX_KitScreen::imageNamed(QStringLiteral("applyButton"));
        applyButton_->setBackgroundImage(image, QX_KitButton::State::Normal);
        applyButton_->setBackgroundImage(image, QX_KitButton::State::Highlighted);
        applyButton_->setBorder(1, Qt::darkGray);
        applyButton_->setAccessibleName(QStringLiteral("申请"));
    }
    applyButton_->show();
}
