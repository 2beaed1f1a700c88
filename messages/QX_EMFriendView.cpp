/*
 * Lays out the person page in the constructor, a header and then two or three sections below each
 * other, and fills it later from a record. The view type fixes which sections exist, so the
 * filling code branches on the same types as the building code. Events of the sections arrive here
 * as delegate calls and are passed on one to one to the screen's delegate; with no delegate they
 * are dropped. The last record shown is kept, and the avatar tap takes its URL from it.
 */
#include "messages/QX_EMFriendView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QColor kFriendGrey51(51, 51, 51);
const QColor kFriendGrey102(102, 102, 102);

QLabel *friendHeaderLabel(QWidget *parent, int size, const QColor &color, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QX_KitScreen::systemFont(size));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

bool friendHas(const QString &text) {
    return QX_ObjectJudge::isExistWithString(text);
}
}  // namespace

QX_EMFriendView::QX_EMFriendView(const QRect &frame, int viewType, QWidget *parent)
    : QWidget(parent), viewType_(viewType) {
    setGeometry(frame);
    // The scroll view has to exist before the two build steps, which put their widgets into its
    // content view.
    backGroundView_ = new ScrollView(this);
    backGroundView_->setObjectName(QStringLiteral("friendBackGroundView"));
    backGroundView_->setGeometry(0, 0, frame.width(), frame.height());
    backGroundView_->setShowsVerticalScrollIndicator(false);
    backGroundView_->setShowsHorizontalScrollIndicator(false);
    buildHeader();
    buildSections();
}

void QX_EMFriendView::buildHeader() {
    const int width = QX_KitScreen::width();
    QWidget *content = backGroundView_->contentView();
    backImage_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("friendbackGroundPicture")), content);
    backImage_->setGeometry(0, 0, width, 90);

    iconImgBtn_ = new QPushButton(backImage_);
    iconImgBtn_->setObjectName(QStringLiteral("iconImgBtn"));
    iconImgBtn_->setGeometry(12, 15, 60, 60);
    iconImgBtn_->setFlat(true);
    iconImgBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    iconImage_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("personIcon")), iconImgBtn_);
    iconImage_->setGeometry(0, 0, 60, 60);
    iconImage_->setCornerRadius(5);
    iconImage_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // The picture covers the whole 60 by 60 button, so it must let the mouse through or the button
    // would get no clicks.
    iconImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(iconImgBtn_, &QPushButton::clicked, this, [this] {
        if (QX_EMFriendViewDelegate *d = delegate_.get()) {
            // The URL is read at the time of the click, so it follows the record set last.
            d->_iconImgBtnActionWithIconURLString(userModels_.userImageString());
        }
    });

    nameLab_ = friendHeaderLabel(backImage_, 16, kFriendGrey51, "nameLab");
    nameLab_->setGeometry(86, 15, width - 96, 20);
    nickName_ = friendHeaderLabel(backImage_, 14, kFriendGrey102, "nickName");
    // The half positions, 37.5 here and 57.5 below, need pixelFrame to become a rectangle that
    // setGeometry takes.
    nickName_->setGeometry(QX_KitScreen::pixelFrame(QRectF(86, 37.5, width - 96, 20)));
    idLab_ = friendHeaderLabel(backImage_, 14, kFriendGrey102, "idLab");
    idLab_->setGeometry(QX_KitScreen::pixelFrame(QRectF(86, 57.5, width - 96, 20)));
    seximage_ = new ImageView(backImage_);
    // A starting place only: it is the name's own left edge, and filling the view moves the
    // picture behind the name.
    seximage_->setGeometry(86, 17, 15, 15);
    questionLabel_ = friendHeaderLabel(backImage_, 14, QColor(0, 0, 255), "questionLabel");
    questionLabel_->setGeometry(width - 95, 57, 85, 20);
    questionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void QX_EMFriendView::buildSections() {
    const int width = QX_KitScreen::width();
    QWidget *content = backGroundView_->contentView();
    // Height of the first section: 101 for type 0, 50 for type 1, 100 for the others.
    const int firstHeight = viewType_ == 0 ? 101 : (viewType_ == 1 ? 50 : 100);
    view1_ = new QX_EMFriendSACView(QRect(0, 100, width, firstHeight), viewType_, content);
    view1_->setDelegate(this);
    // Lower edge of the sections placed so far. Type 0: the first ends at 201, the second runs
    // from 210 to 413, the buttons start at 423 and the content is 553 high. Type 1 has no second
    // section: 150, then the buttons at 160 and a content height of 290.
    int bottom = 100 + firstHeight;
    if (viewType_ == 0 || viewType_ == 2 || viewType_ == 4) {
        const int gap = viewType_ == 2 ? 10 : 9;
        // These heights must hold the rows that the settings view builds for the type: the last
        // line ends at 201 with four rows and at 251 with five. For types 1 and 3 the block is
        // skipped and view2_ stays null.
        const int height = viewType_ == 0 ? 203 : (viewType_ == 2 ? 254 : 50);
        view2_ = new QX_EMFriendSetMessageView(QRect(0, bottom + gap, width, height), viewType_, content);
        view2_->setDelegate(this);
        bottom += gap + height;
    }
    view3_ = new QX_EMSADButtonView(QRect(0, bottom + 10, width, 130), viewType_, content);
    view3_->setDelegate(this);
    backGroundView_->setContentSize(QSize(width, bottom + 10 + 130));
}

// Picks the two lines by a fixed order of cases, where the first match wins. A real name beside a
// name goes to the second line: name "A" and real name "B" give "A" and "姓名：B", and a remark is
// then not shown. A real name alone moves up to the first line and leaves the second to the
// remark.
QPair<QString, QString> QX_EMFriendView::nameLinesFor(const QX_UserBookEntity &record) {
    const bool real = friendHas(record.realName);
    const bool name = friendHas(record.name);
    const bool remark = friendHas(record.remarkName);
    const bool nick = friendHas(record.nickName);
    const QString title = QStringLiteral("姓名：%1");
    const QString none = QString(QLatin1String(""));
    if (real && name) {
        return {record.name, title.arg(record.realName)};
    }
    if (real) {
        return {record.realName, remark ? title.arg(record.remarkName) : none};
    }
    if (remark) {
        return {name ? record.name : record.remarkName, none};
    }
    if (name && nick) {
        return {record.name, title.arg(record.nickName)};
    }
    if (nick) {
        return {record.nickName, none};
    }
    return {record.name.isNull() ? none : record.name, none};
}

void QX_EMFriendView::setEMFriendSubViewMessageWith(const QX_UserBookEntity &record) {
    const int width = QX_KitScreen::width();
    iconImage_->setImageWithURL(record.userImageString(), QX_KitScreen::imageNamed(QStringLiteral("personIcon")));

    const auto [nameLine, secondLine] = nameLinesFor(record);
    nameLab_->setText(nameLine);
    nickString_ = secondLine;
    nickName_->setText(secondLine);
    idLab_->setText(QStringLiteral("Brevanto号：%1").arg(record.memberNumber()));
    seximage_->setImage(QX_KitScreen::imageNamed(record.sex));

    // Measured with the same font size as the label, since the sex picture is placed by this
    // width. The limit keeps room for the left edge at 86, the picture's 15, and 10 on each side
    // of it. On a width of 375 the limit is 254; a name that wide puts the picture at 350 and its
    // end at 365.
    const double nameWidth = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                                 nameLine, QX_KitScreen::systemFont(16), width - 86 - 20 - 15)
                                 .width();
    nameLab_->setGeometry(QX_KitScreen::pixelFrame(QRectF(86, 15, nameWidth, 20)));
    seximage_->setGeometry(QX_KitScreen::pixelFrame(QRectF(86 + nameWidth + 10, 17, 15, 15)));

    // The same types for which buildSections makes the second section; keep both conditions alike.
    // The remaining types, 1 and 3, show the shield switch in the first section instead of the
    // signature.
    if (viewType_ == 0 || viewType_ == 2 || viewType_ == 4) {
        if (view2_) {
            view2_->setFriendSetSwitchStatWith(record);
        }
        view1_->setSingeNameWithString(record.signature);
    } else {
        view1_->setSwitchStateWithFlage(record.shield == QLatin1String("1"));
    }

    // A copy, because the missing count is filled in below and the caller's record must not
    // change. For types 2 and 3 userModels() therefore gives "0" where the record had no count.
    QX_UserBookEntity shown = record;
    if (viewType_ == 2 || viewType_ == 3) {
        if (!friendHas(shown.queryNum)) {
            shown.queryNum = QStringLiteral("0");
        }
        questionLabel_->setText(QStringLiteral("被质疑%1次").arg(shown.queryNum));
    } else {
        questionLabel_->clear();
    }
    userModels_ = shown;
}

QString QX_EMFriendView::getFriendName() const {
    return nameLab_->text();
}

// Not const, because it replaces nickString_, set to the second line by the filling, with the name
// line.
QString QX_EMFriendView::getFriendNickName() {
    if (nickName_->text().isEmpty()) {
        return QString(QLatin1String(""));
    }
    nickString_ = nameLab_->text();
    return nickString_;
}

// Takes the number back out of the label, "被质疑3次" giving "3". The two texts cut off here must
// match the format used where the label is set, or they would stay in the result.
QString QX_EMFriendView::getFriendQuestionNumber() const {
    QString text = questionLabel_->text();
    if (text.isEmpty()) {
        return QString();
    }
    const QString prefix = QStringLiteral("被质疑");
    const QString suffix = QStringLiteral("次");
    if (text.startsWith(prefix)) {
        text.remove(0, prefix.size());
    }
    if (text.endsWith(suffix)) {
        text.chop(suffix.size());
    }
    return text;
}

// Changes the label alone: getFriendQuestionNumber() sees the new number, while userModels() keeps
// the count of the last record. The view type is not checked here.
void QX_EMFriendView::setquestNumWithNumber(qint64 number) {
    questionLabel_->setText(QStringLiteral("被质疑%1次").arg(number));
}

// ---- events on their way to the screen --------------------------------------------------------------

void QX_EMFriendView::shieldSwitchsAction(QX_EMBSwitch *switchs) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_shieldSwitchsAction(switchs);
    }
}

void QX_EMFriendView::changeNameButtonAction(QX_EMBSwitchView *row) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_changeNameButtonAction(row);
    }
}

// Not to be mixed up with questionActionWith, which belongs to the settings rows; the screen hears
// the two as separate calls.
void QX_EMFriendView::questionButtonAction(QX_EMBSwitchView *row) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_questionButtonAction(row);
    }
}

// Comes from the settings section for types 0 and 2; type 4 has that section but not this switch.
void QX_EMFriendView::chatStickActionWith(QX_EMBSwitch *switchs) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_chatStickActionWith(switchs);
    }
}

void QX_EMFriendView::newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_newsDoNotDisturbActionWith(switchs);
    }
}

void QX_EMFriendView::blackActionWith(QX_EMBSwitch *switchs) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_blackActionWith(switchs);
    }
}

void QX_EMFriendView::reportActionWith(QX_EMBSwitchView *row) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_reportActionWith(row);
    }
}

// Sent by row 204, which is built for type 2 alone.
void QX_EMFriendView::questionActionWith(QX_EMBSwitchView *row) {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_questionActionWith(row);
    }
}

// This call and the next carry no sender; the person concerned is the one in userModels().
void QX_EMFriendView::sendFriendMessageAction() {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_sendFriendMessageAction();
    }
}

void QX_EMFriendView::deleteFriendAction() {
    if (QX_EMFriendViewDelegate *d = delegate_.get()) {
        d->_deleteFriendAction();
    }
}
