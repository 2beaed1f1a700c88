#include "me/honours/QX_AwardDetailView.h"

#include "me/profile/QX_ProfileRow.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UIView_Common.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kAwardFormRowHeight = 40;
constexpr int kAwardPictureTagBase = 100;

}  // namespace

QX_AwardDetailView::QX_AwardDetailView(const QRect &frame, bool editFlages, QWidget *parent)
    : QWidget(parent), editFlages_(editFlages) {
    setGeometry(frame);
    setAutoFillBackground(true);
    const int w = frame.width();
    const char *titles[] = {"名称", "授予单位", "授予时间", "级别", "排名", "附件"};
    int y = 0;
    for (int i = 0; i < 6; ++i) {
        const int tag = Name + i;
        QX_FieldButton *row = QX_ProfileRow::create(this, QRect(0, y, w, kAwardFormRowHeight), QString::fromUtf8(titles[i]), tag);
        if (tag == Pic) {
            row->setBackgroundImage(QPixmap(), QX_KitButton::State::Highlighted);
        }
        connect(row, &QPushButton::clicked, this, [this, tag] { awardDetailCellBtnClicked(tag); });
        rows_.append(row);
        y += kAwardFormRowHeight + 1;
    }
    if (editFlages_) {
        for (int tag : {Name, Unit, Level, Rank}) {
            QX_ProfileRow::makeTyped(row(tag));
        }
        row(Pic)->rightImg()->hide();
        for (int tag : {Name, Unit, Time}) {
            row(tag)->rightTf()->setPlaceholderText(QStringLiteral("必填"));
        }
    } else {
        for (QX_FieldButton *r : rows_) {
            r->setEnabled(false);
            r->rightTf()->setEnabled(false);
            r->rightImg()->hide();
            // The right-aligned text ends where the arrow would be.
            r->rightTf()->move(r->rightTf()->pos() + QPoint(22, 0));
        }
    }

    const int s = slotSide();
    imgBgView_ = new QWidget(this);
    imgBgView_->setGeometry(0, y, w, s + 20);
    addImgBtn_ = new QX_KitButton(QRect(10, 10, s, s), imgBgView_);
    addImgBtn_->setObjectName(QStringLiteral("addpic"));
    addImgBtn_->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("addpic")));
    connect(addImgBtn_, &QPushButton::clicked, this, &QX_AwardDetailView::addImageBtnClicked);
    addImgBtn_->setVisible(editFlages_);
}

int QX_AwardDetailView::slotSide() const {
    return (width() - 50) / 4;
}

QX_FieldButton *QX_AwardDetailView::row(int tag) const {
    const int at = tag - Name;
    return at >= 0 && at < rows_.size() ? rows_.at(at) : nullptr;
}

QString QX_AwardDetailView::text(int tag) const {
    QX_FieldButton *r = row(tag);
    return r ? r->rightTf()->text() : QString();
}

void QX_AwardDetailView::setText(int tag, const QString &text) {
    if (QX_FieldButton *r = row(tag)) {
        r->rightTf()->setText(text);
    }
}

void QX_AwardDetailView::awardDetailViewGetValueWithEntity(const QX_AwardEntity &entity) {
    const QList<std::pair<int, QString>> values{{Name, entity.grantName},
                                                {Unit, entity.grantUnits},
                                                {Time, entity.grantTime},
                                                {Level, entity.grantLevel},
                                                {Rank, entity.ranking}};
    for (const auto &[tag, value] : values) {
        setText(tag, QX_ObjectJudge::isExistWithString(value) ? value : QString());
    }
}

void QX_AwardDetailView::drawAwardPictureWithPictureArray(const QList<QX_AwardImageEntity> &pictures) {
    const QRect frame = imgBgView_->geometry();
    auto *strip = new QWidget(this);
    strip->setGeometry(frame);
    addImgBtn_->setParent(strip);
    imgBgView_->hide();
    imgBgView_->deleteLater();
    imgBgView_ = strip;
    pictureButtons_.clear();
    deleteBadges_.clear();

    const int s = slotSide();
    int x = 10;
    const int y = 10;
    for (int i = 0; i < pictures.size(); ++i) {
        const int tag = kAwardPictureTagBase + i;
        auto *button = new QPushButton(strip);
        button->setObjectName(QStringLiteral("picture%1").arg(i));
        button->setGeometry(x, y, s, s);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid rgb(211, 211, 211); background: transparent; }"));
        UIView_Common::setTag(button, tag);
        auto *image = new ImageView(button);
        image->setGeometry(1, 1, s - 2, s - 2);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setImageWithURL(pictures.at(i).imgUrlStr, QX_KitScreen::imageNamed(QStringLiteral("default_imageview")));
        connect(button, &QPushButton::clicked, this, [this, tag] {
            resignAwardViewFirstResponder();
            if (delegate_) {
                delegate_->awardDetailViewImageButtonClicked(tag);
            }
        });
        pictureButtons_.append(button);

        auto *badge = new QPushButton(strip);
        badge->setObjectName(QStringLiteral("badge%1").arg(i));
        badge->setGeometry(x + s - 10, y - 10, 20, 20);
        badge->setFlat(true);
        badge->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        badge->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("iconfont_guanbi"))));
        badge->setIconSize(QSize(20, 20));
        UIView_Common::setTag(badge, tag);
        badge->setVisible(editFlages_);
        connect(badge, &QPushButton::clicked, this, [this, tag] {
            resignAwardViewFirstResponder();
            if (delegate_) {
                delegate_->awardDetailViewDeleteButtonClicked(tag);
            }
        });
        deleteBadges_.append(badge);
        x += s + 10;
    }
    addImgBtn_->setGeometry(x, y, s, s);
    addImgBtn_->setVisible(editFlages_ && addAllowed_);
    strip->show();
    // The badges stick out above the pictures; each is raised over its neighbour.
    for (QPushButton *badge : deleteBadges_) {
        badge->raise();
    }
}

void QX_AwardDetailView::setAddImageAllowed(bool allowed) {
    addAllowed_ = allowed;
    addImgBtn_->setVisible(editFlages_ && addAllowed_);
}

QX_SelectedView *QX_AwardDetailView::awardDetailViewChooseDateWithTitleText(const QString &title) {
    QDateTime start = NSDate_Common::stringToDate(text(Time), QStringLiteral("yyyy-MM-dd"));
    auto *sheet = QX_SelectedView::initDatePickerWithTitleText(title, start, QX_KitDatePicker::Mode::Date);
    // Over the screen, not in the form that scrolls.
    sheet->setParent(QX_FormScrollView::fixedParent(this));
    sheet->setObjectName(QStringLiteral("dateSheet"));
    QPointer<QX_AwardDetailView> self(this);
    sheet->getResultStringWithBlock([self](const QString &date) {
        if (self) {
            self->setText(Time, date.left(10));
        }
    });
    if (selectView_) {
        selectView_->removeAction();
    }
    selectView_ = sheet;
    sheet->show();
    sheet->raise();
    return sheet;
}

void QX_AwardDetailView::resignAwardViewFirstResponder() {
    for (int tag : {Name, Unit, Level, Rank}) {
        row(tag)->rightTf()->clearFocus();
    }
}

void QX_AwardDetailView::mousePressEvent(QMouseEvent *event) {
    resignAwardViewFirstResponder();
    QWidget::mousePressEvent(event);
}

void QX_AwardDetailView::awardDetailCellBtnClicked(int tag) {
    resignAwardViewFirstResponder();
    if (tag == Time && editFlages_ && delegate_) {
        delegate_->awardDetailTimeButtonClicked();
    }
}

void QX_AwardDetailView::addImageBtnClicked() {
    resignAwardViewFirstResponder();
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_AwardDetailView> self(this);
    const char *choices[] = {"拍照", "从相册选择"};
    for (int index = 0; index < 2; ++index) {
        sheet->addAction(QString::fromUtf8(choices[index]), AlertController::ActionStyle::Default, [self, index] {
            if (self && self->delegate_) {
                self->delegate_->awardDetailViewActionSheet(index);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}
