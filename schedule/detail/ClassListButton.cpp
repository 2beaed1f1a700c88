#include "schedule/detail/ClassListButton.h"

#include "core/QX_BaseViewController.h"
#include "uikit/QX_KitLongPressRecognizer.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>

namespace {
QLabel *classListLabel(const QString &text, const QRect &frame, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); background: transparent;"));
    label->setGeometry(frame);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
}  // namespace

ClassListButton::ClassListButton(const QRect &frame, const QString &profession, const QString &school,
                                 const QString &bgColor, bool isLongerPress, QWidget *parent)
    : QX_KitButton(frame, parent) {
    setBackgroundColor(QColor(QLatin1Char('#') + bgColor));
    setCornerRadius(5);
    const int labelWidth = (QX_BaseViewController::screenSize().width() - 40) / 3;
    professionLab_ = classListLabel(profession, QRect(0, 0, labelWidth, 25), this);
    if (QX_ObjectJudge::isExistWithString(QVariant(school))) {
        schoolLab_ = classListLabel(school, QRect(0, 25, labelWidth, 25), this);
    } else {
        professionLab_->setGeometry(0, 0, frame.width(), frame.height());
    }
    if (isLongerPress) {
        new QX_KitLongPressRecognizer(this, [this](QX_KitLongPressRecognizer *) {
            if (ClassListButtonDelegate *delegate = delegate_.get()) {
                delegate->deleteClass(tag_ - kTagBase);
            }
        });
    }
}
