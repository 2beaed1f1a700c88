#include "me/profile/QX_BasicInfoView.h"

#include "me/profile/QX_ProfileRow.h"
#include "platform/ui/AlertController.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UIView_Common.h"

#include <QLineEdit>
#include <QPointer>

namespace {

constexpr int kBasicInfoRowHeight = 40;

// The area name as the form shows it ("市辖区" says nothing to the user) with the street.
QString basicInfoAddressText(const QString &area, const QString &street) {
    QString shownArea = QX_ObjectJudge::isExistWithString(area) ? area : QString();
    shownArea.remove(QStringLiteral("市辖区"));
    return QStringLiteral("%1 %2").arg(shownArea, QX_ObjectJudge::isExistWithString(street) ? street : QString());
}

}  // namespace

QX_BasicInfoView::QX_BasicInfoView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setObjectName(QStringLiteral("basicInfoContent"));
    const int w = frame.width();

    const char *titles[] = {"证件类型", "证件号码", "出生日期", "联系电话", "邮箱", "政治面貌",
                            "婚姻状况", "民族",     "最高学历", "居住地",   "出生地"};
    int y = 0;
    for (int i = 0; i < 11; ++i) {
        const int tag = CertificateType + i;
        rows_.append(createButtonWithButtonFrame(y, QString::fromUtf8(titles[i]), tag));
        y += kBasicInfoRowHeight + 1;
        // Four groups: after the birth date, the mail and the education.
        if (tag == BirthDate || tag == Mail || tag == HighestEducation) {
            y += 10;
        }
    }
    for (int tag : {CertificateNumber, PersonalPhone, Mail}) {
        QX_ProfileRow::makeTyped(row(tag));
    }
    for (int tag : {BirthDate, PersonalPhone, HighestEducation, LiveAddress}) {
        row(tag)->rightTf()->setPlaceholderText(QStringLiteral("必填"));
    }
    for (int tag : {LiveAddress, BirthAddress}) {
        row(tag)->rightTf()->setGeometry(w / 4, 0, 3 * w / 4 - 35, kBasicInfoRowHeight);
    }
    // Room below the last row: the form ends 10 points after it wherever it scrolls.
    auto *end = new QWidget(this);
    end->setGeometry(0, row(BirthAddress)->geometry().bottom() + 1, w, 10);
}

QX_FieldButton *QX_BasicInfoView::createButtonWithButtonFrame(int y, const QString &title, int tag) {
    QX_FieldButton *button = QX_ProfileRow::create(this, QRect(0, y, width(), kBasicInfoRowHeight), title, tag);
    connect(button, &QPushButton::clicked, this, [this, button] { basicInfoTypeBtnClicked(button); });
    return button;
}

QX_SelectedView *QX_BasicInfoView::selectView() const {
    return selectView_;
}

QX_FieldButton *QX_BasicInfoView::row(int tag) const {
    const int index = tag - CertificateType;
    return index >= 0 && index < rows_.size() ? rows_.at(index) : nullptr;
}

QString QX_BasicInfoView::text(int tag) const {
    QX_FieldButton *button = row(tag);
    return button ? button->rightTf()->text() : QString();
}

void QX_BasicInfoView::setText(int tag, const QString &text) {
    if (QX_FieldButton *button = row(tag)) {
        button->rightTf()->setText(text);
    }
}

void QX_BasicInfoView::basicInfoViewGetValueWithEntity(const QX_MineEntity &entity) {
    const QString values[] = {entity.certificateTypeName, entity.certificateNumber, entity.birthDate,
                              entity.personalPhone,       entity.mail,              entity.politicalStatusName,
                              entity.maritalStatusName,   entity.nationName,        entity.highestEducationName};
    for (int i = 0; i < 9; ++i) {
        if (QX_ObjectJudge::isExistWithString(values[i])) {
            setText(CertificateType + i, values[i]);
        }
    }
    if (QX_ObjectJudge::isExistWithString(entity.liveAreaName) || QX_ObjectJudge::isExistWithString(entity.liveStreet)) {
        setText(LiveAddress, basicInfoAddressText(entity.liveAreaName, entity.liveStreet));
    }
    if (QX_ObjectJudge::isExistWithString(entity.birthPlaceName) || QX_ObjectJudge::isExistWithString(entity.birthStreet)) {
        setText(BirthAddress, basicInfoAddressText(entity.birthPlaceName, entity.birthStreet));
    }
}

void QX_BasicInfoView::resignTextFieldFirstResponder() {
    for (int tag : {CertificateNumber, PersonalPhone, Mail}) {
        row(tag)->rightTf()->clearFocus();
    }
}

void QX_BasicInfoView::basicInfoTypeBtnClicked(QX_FieldButton *button) {
    resignTextFieldFirstResponder();
    QX_BasicInfoViewDelegate *target = delegate_.get();
    const int tag = int(UIView_Common::tag(button));
    switch (tag) {
    case CertificateType:
    case PoliticalStatus:
    case Nation:
    case HighestEducation:
        chooseType_ = tag - CertificateType;
        if (target) {
            if (tag == CertificateType) {
                target->basicInfoViewCertificateButtonClicked(button);
            } else if (tag == PoliticalStatus) {
                target->basicInfoViewPoliticalStatusButtonClicked(button);
            } else if (tag == Nation) {
                target->basicInfoViewNationButtonClicked(button);
            } else {
                target->basicInfoViewEducationButtonClicked(button);
            }
        }
        break;
    case BirthDate:
        if (target) {
            target->basicInfoViewBirthTimeButtonClicked(button);
        }
        break;
    case MaritalStatus:
        chooseType_ = 6;
        showMaritalSheet();
        break;
    case LiveAddress:
        if (target) {
            target->basicInfoViewLiveAddressButtonClicked(button);
        }
        break;
    case BirthAddress:
        if (target) {
            target->basicInfoViewBirthAddressButtonClicked(button);
        }
        break;
    default:
        break;
    }
}

void QX_BasicInfoView::showMaritalSheet() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_BasicInfoView> self(this);
    for (const QString &status : {QStringLiteral("未婚"), QStringLiteral("已婚")}) {
        sheet->addAction(status, AlertController::ActionStyle::Default, [self, status] {
            if (self) {
                self->setText(MaritalStatus, status);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_BasicInfoView::openSheet(QX_SelectedView *sheet) {
    if (selectView_) {
        selectView_->removeAction();
    }
    selectView_ = sheet;
    sheet->show();
    sheet->raise();
}

QX_SelectedView *QX_BasicInfoView::basicInfoViewChooseType(const QStringList &datasource, const QStringList &current,
                                                           const QString &title) {
    auto *sheet = new QX_SelectedView(0, 0, datasource, current, QX_FormScrollView::fixedParent(this));
    sheet->setObjectName(QStringLiteral("listSheet"));
    sheet->setViewTitleWithTitleString(title, QStringLiteral("完成"));
    const int target = CertificateType + chooseType_;
    QPointer<QX_BasicInfoView> self(this);
    sheet->getResultStringWithBlock([self, target](const QString &chosen) {
        if (self) {
            self->setText(target, chosen);
        }
    });
    openSheet(sheet);
    return sheet;
}

QX_SelectedView *QX_BasicInfoView::basicInfoViewDateWithTitleText(const QString &title) {
    const QDateTime start = NSDate_Common::stringToDate(text(BirthDate), QStringLiteral("yyyy-MM-dd"));
    auto *sheet = new QX_SelectedView(title, start, QX_KitDatePicker::Mode::Date, QX_FormScrollView::fixedParent(this));
    sheet->setObjectName(QStringLiteral("dateSheet"));
    QPointer<QX_BasicInfoView> self(this);
    sheet->getResultStringWithBlock([self](const QString &date) {
        if (self) {
            self->setText(BirthDate, date.left(10));
        }
    });
    openSheet(sheet);
    return sheet;
}
