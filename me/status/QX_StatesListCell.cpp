/*
 * Draws one status as a card beside a timeline, with a date badge, a delete button and a
 * visibility switch. The constructor builds the parts once; setStatesEntity fills them, setIsEdit
 * adapts them to edit mode, and both lay the cell out again because sizes depend on the date and
 * on the delete button. The cell works on its own copy of the entry and reports deletes and switch
 * changes to its delegate.
 */
#include "me/status/QX_StatesListCell.h"

#include "platform/ui/AlertController.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_IndexPathSwitch.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kStatesCellId = QStringLiteral("statelistcell");
// The same blue is written out as rgb(52, 141, 254) in the style sheets of the line and the badge,
// so a new colour has to be set there too.
const QColor kLineBlue(52, 141, 254);

QLabel *badgeLabel(QWidget *parent, int pointSize) {
    auto *label = new QLabel(parent);
    QFont font = QX_KitScreen::systemFont(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QLabel *cardLabel(QWidget *parent, int pointSize, const QString &colour) {
    auto *label = new QLabel(parent);
    label->setFont(QX_KitScreen::systemFont(pointSize));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

QX_StatesListCell::QX_StatesListCell(QWidget *parent) : TableViewCell(kStatesCellId, Style::Default, parent) {
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();

    // Created first, so the siblings made later, such as the point and the badge, are painted over
    // the line.
    timeLine_ = new QWidget(content);
    timeLine_->setStyleSheet(QStringLiteral("background: rgb(52, 141, 254);"));
    timePoint_ = new QLabel(content);
    timePoint_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("statusWhitePoint")));
    timePoint_->setScaledContents(true);

    // The badge is the line's blue so its white date reads on the pale background.
    badge_ = new QWidget(content);
    badge_->setObjectName(QStringLiteral("dateBadge"));
    // Bound to the object name, so the background and the rounded corners do not spread to the
    // labels inside the badge.
    badge_->setStyleSheet(QStringLiteral("QWidget#dateBadge { background: rgb(52, 141, 254); border-radius: 4px; }"));
    dayLabel_ = badgeLabel(badge_, 13);
    dayLabel_->setObjectName(QStringLiteral("dayLabel"));
    monthLabel_ = badgeLabel(badge_, 8);
    monthLabel_->setObjectName(QStringLiteral("monthLabel"));
    yearLabel_ = badgeLabel(badge_, 8);
    yearLabel_->setObjectName(QStringLiteral("yearLabel"));

    // The card is just a background: its texts and buttons are siblings in the content view, made
    // later so that they lie above it, and are placed in the content's coordinates.
    card_ = new QWidget(content);
    card_->setObjectName(QStringLiteral("statesCard"));
    card_->setStyleSheet(QStringLiteral("QWidget#statesCard { background: white; border-radius: 5px; }"));
    titleLabel_ = cardLabel(content, 16, QStringLiteral("black"));
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    contentLabel_ = cardLabel(content, 12, QStringLiteral("rgb(77, 77, 77)"));
    contentLabel_->setObjectName(QStringLiteral("contentLabel"));
    contentLabel_->setWordWrap(true);
    separator_ = new QWidget(content);
    separator_->setStyleSheet(QStringLiteral("background: rgb(224, 224, 224);"));
    caption_ = cardLabel(content, 12, QStringLiteral("rgb(170, 170, 170)"));
    caption_->setText(QStringLiteral("是否公开显示"));

    delBtn_ = new QPushButton(content);
    delBtn_->setObjectName(QStringLiteral("statesDelete"));
    delBtn_->setFlat(true);
    delBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    delBtn_->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("iconfont_guanbi"))));
    delBtn_->setIconSize(QSize(22, 22));
    delBtn_->hide();
    connect(delBtn_, &QPushButton::clicked, this, &QX_StatesListCell::stateDeleteBtnClicked);

    switchBtn_ = new QX_IndexPathSwitch(content);
    switchBtn_->setObjectName(QStringLiteral("statesSwitch"));
    switchBtn_->setCheckable(true);
    switchBtn_->setOnTintColor(kLineBlue);
    // Bound to clicked, which Qt does not emit when a button's checked state is set from code, so
    // showing an entry is not taken for a user's change.
    connect(switchBtn_, &QAbstractButton::clicked, this, &QX_StatesListCell::stateIsDisplay);
}

void QX_StatesListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // With w = 375 the card runs from 70 to 345 and the title is 255 wide. While the delete button
    // shows, the title shrinks to 220 and ends at 300, just before the button at 305.
    const int w = contentView()->width();
    const int top = kCardTop;
    timeLine_->setGeometry(44, top, 2, 120);
    timePoint_->setGeometry(35, top - 20, 20, 20);
    // The badge holds its day, month and year lines whole: each as high as its glyphs need,
    // the badge as high as the lines it shows.
    const bool yearShown = !shortTime_ && !yearLabel_->text().isEmpty();
    // The month line ends at 29 and the year line at 39, so 30 holds the badge without a year and
    // 40 the badge with one.
    badge_->setGeometry(10, top, 28, yearShown ? 40 : 30);
    if (shortTime_) {
        dayLabel_->setGeometry(0, 0, 28, 30);
    } else {
        dayLabel_->setGeometry(0, 1, 28, 18);
    }
    monthLabel_->setGeometry(0, 17, 28, 12);
    yearLabel_->setGeometry(0, 27, 28, 12);
    card_->setGeometry(70, top, w - 100, 120);
    // The title stops short of the delete button while that shows.
    titleLabel_->setGeometry(80, top, w - 120 - (isEdit_ && delBtn_->isVisibleTo(this) ? 35 : 0), 40);
    contentLabel_->setGeometry(80, top + 40, w - 120, 40);
    separator_->setGeometry(80, top + 79, w - 120, 1);
    caption_->setGeometry(80, top + 80, w - 120, 40);
    delBtn_->setGeometry(w - 70, top + 5, 30, 30);
    switchBtn_->setGeometry(w - 90, top + 85, 50, 30);
    delBtn_->raise();
}

void QX_StatesListCell::setStatesEntity(const QX_StatesEntity &entity) {
    statesEntity_ = entity;
    const QX_StatesEntity &shown = statesEntity_;
    const QString time = shown.statuTime;
    // "2024-05-09" has ten characters and is split by position into "09", "05月" and "2024年";
    // "2024-05" has seven and takes the short path, in a smaller font with word wrap.
    shortTime_ = time.size() < 10;
    QFont dayFont = QX_KitScreen::systemFont(shortTime_ ? 8 : 13);
    dayFont.setBold(true);
    dayLabel_->setFont(dayFont);
    dayLabel_->setWordWrap(shortTime_);
    if (!shortTime_) {
        dayLabel_->setText(time.mid(8, 2));
        monthLabel_->setText(QStringLiteral("%1月").arg(time.mid(5, 2)));
        const bool thisYear = NSDate_Common::isNOwYear(time);
        // The year is left out for dates of the current year.
        yearLabel_->setText(thisYear ? QString() : QStringLiteral("%1年").arg(time.left(4)));
        yearLabel_->setVisible(!thisYear);
    } else {
        // A date the server wrote shorter than "yyyy-MM-dd" is shown as it came, whole.
        dayLabel_->setText(time);
        monthLabel_->clear();
        yearLabel_->clear();
        yearLabel_->hide();
    }
    // Has to follow the date labels, since the badge height and the day label's place depend on
    // shortTime_ and on whether the year has text.
    layoutSubviews();
    titleLabel_->setText(shown.name);
    contentLabel_->setText(shown.logContent);
    // Any value but "0" turns the switch on, an empty one included.
    switchBtn_->setOn(shown.displayConfig != QLatin1String("0"));
}

void QX_StatesListCell::setIsEdit(bool isEdit) {
    isEdit_ = isEdit;
    // Read from the stored entry, so setStatesEntity must come before setIsEdit when a cell gets a
    // new row; otherwise the button follows the previous row's flag.
    const bool deletable = statesEntity_.deleteFlag != QLatin1String("0");
    delBtn_->setVisible(isEdit && deletable);
    // The switch is locked in edit mode, so visibility can be changed only outside it.
    switchBtn_->setEnabled(!isEdit);
    // The title's width depends on whether the delete button shows, which may just have changed.
    layoutSubviews();
}

void QX_StatesListCell::stateDeleteBtnClicked() {
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确认删除此状态吗？"), QString(),
                                                            AlertController::Style::ActionSheet);
    // The question is answered later, and the cell may have been destroyed by then; the delegate
    // is tested at that moment too. Cancelling calls nothing.
    QPointer<QX_StatesListCell> self(this);
    sheet->addAction(QStringLiteral("确认"), AlertController::ActionStyle::Destructive, [self] {
        if (self && self->delegate_) {
            self->delegate_->statesCellDeleteButtonClicked(self);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_StatesListCell::stateIsDisplay() {
    // The click has already moved the switch; this brings the cell's copy into line before the
    // delegate is called, which reads the new value from it. An empty value counts as shown and so
    // becomes "0".
    statesEntity_.displayConfig =
        statesEntity_.displayConfig == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    if (delegate_) {
        delegate_->statesCellIsSwitchButtonClicked(this);
    }
}
