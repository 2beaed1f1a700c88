/*
 * Builds and runs the scrolling form in which an event is entered or edited, as a stack of blocks:
 * the top rows, the main period, an optional panel with reminder and remark, and further period
 * editors below that panel. The fills put a calendar slot or a loaded event into these widgets,
 * and getActivityValueOldEntity reads the widgets back into an event. A change of type, or adding
 * or removing a period, moves the blocks through firstFrame_ and lastFrame_, the frames of the
 * panel and of the lowest block. Choosing an organisation, reaching the period limit and deleting
 * a loaded period go to the delegate.
 */
#include "schedule/calendar/QX_RunCreatActivityView.h"

#include "core/refdb/QX_TypeExchange.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int kCreatFormRowHeight = 40;
constexpr int kCreatFormCover = 50;  // each block covers the bottom row of the block above
// Free space left under the lowest block once the panel is open; the form without the panel ends
// flush with the main period.
constexpr int kCreatFormTail = 20;
constexpr int kCreatFormSheetHeight = 240;
const QColor kCreatFormBlue(52, 141, 254);
const QColor kCreatFormGrey(160, 160, 160);

// These labels are also the form's stored value: typeBtn_ shows one, collecting reads it back, and
// the type rules compare against the same text. The order is that of the sheet, and the first
// label is its fallback selection.
const QStringList &creatFormTypes() {
    static const QStringList types{QStringLiteral("管理"), QStringLiteral("授课"), QStringLiteral("自学"),
                                   QStringLiteral("活动")};
    return types;
}

// The public switch: the platform's switch at 0.85 of its size, blue when on.
class RunCreatPublicSwitch final : public QAbstractButton {
public:
    explicit RunCreatPublicSwitch(QWidget *parent) : QAbstractButton(parent) {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        // Gives 43 x 26 pixels, from 43.35 and 26.35 rounded.
        resize(qRound(51 * 0.85), qRound(31 * 0.85));
    }

protected:
    // Draws both states from the widget's size. At 43 x 26 the track is 41 x 24 and the knob 22
    // wide, with its left edge at 2 when off and at 19 when on, so one pixel of track stays
    // visible around it.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double radius = track.height() / 2;
        painter.setPen(isChecked() ? Qt::NoPen : QPen(QColor(229, 229, 234), 1.5));
        painter.setBrush(isChecked() ? kCreatFormBlue : QColor(Qt::white));
        painter.drawRoundedRect(track, radius, radius);
        const double knob = track.height() - 2;
        const double x = isChecked() ? track.right() - knob - 1 : track.left() + 1;
        painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
    }
};

double creatFormBottom(const QRectF &frame) {
    return frame.y() + frame.height();
}

// The sheet has to cover the whole window rather than the scrolled form, so it goes on the key
// window, or on the form's own window when there is no key window.
QWidget *creatFormOverlayHost(QWidget *fallback) {
    if (QWidget *key = Application::shared().keyWindow()) {
        return key;
    }
    return fallback->window();
}
}  // namespace

// The top rows must be built before the main period, because mainFrame reads the height of
// topView_. The panel and the further editors are created later, on demand.
QX_RunCreatActivityView::QX_RunCreatActivityView(const QRect &frame, QWidget *parent)
    : ScrollView(parent), width_(frame.width()) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    setObjectName(QStringLiteral("runCreatActivityView"));
    buildTopView();
    defaultTimeView_ = new QX_RunCreatActMoreTimeView(mainFrame(), 0, false, contentView());
    defaultTimeView_->setObjectName(QStringLiteral("defaultTimeView"));
    defaultTimeView_->setDelegate(this);
    addFieldToKeyboardList(defaultTimeView_->addsField());
    setContentSize(QSize(int(width_), qCeil(creatFormBottom(mainFrame()))));
}

QX_RunCreatActivityView::~QX_RunCreatActivityView() = default;

void QX_RunCreatActivityView::buildTopView() {
    const double w = width_;
    topView_ = new QWidget(contentView());
    topView_->setObjectName(QStringLiteral("topView"));
    topView_->setGeometry(0, 0, int(w), kTopRowsHeight);

    // Rows are 40 high and start 50 apart, at 10, 60, 110 and 160, which leaves a gap of 10. Their
    // places are fixed; layoutBlocks shows or hides the lower two and changes the height of
    // topView_ around them.
    auto row = [this, w](double y) {
        auto *view = new QX_RunCreatActView(QRectF(0, y, w, kCreatFormRowHeight), topView_);
        view->setBackgroundColor(Qt::white);
        return view;
    };

    titleActView_ = row(10);
    titleActView_->setTitleTfFrame(QRectF(10, 5, w - 20, 30));
    titField_ = titleActView_->titleTf();
    titField_->setObjectName(QStringLiteral("titField"));
    titField_->setPlaceholderText(QStringLiteral("添加事件名称"));
    connect(titField_, &QLineEdit::returnPressed, this, [this] { dismissInputKeyBoard(); });
    auto *bar = new QX_KeyboardInputView(QRect(0, 0, QX_KitScreen::width(), 30));
    bar->setKeyBoardDelegate(this);
    bar->attachToInput(titField_);
    addFieldToKeyboardList(titField_);

    actTypeView_ = row(60);
    actTypeView_->setTitleFrame(QRectF(10, 5, 80, 30));
    actTypeView_->titleLabel()->setText(QStringLiteral("事件类型"));
    actTypeView_->setRigBtnFrame(QRectF(90, 5, w - 90 - 30, 30));
    typeBtn_ = actTypeView_->rigBtn();
    typeBtn_->setObjectName(QStringLiteral("typeBtn"));
    typeBtn_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actTypeView_->setImgViewFrame(QRectF(w - 25, 12.5, 15, 15));
    actTypeView_->setImageNamed(QStringLiteral("pushBtnImage"));
    actTypeView_->tap()->setAction([this](QX_KitTapRecognizer *) { typeClicked(); });

    unitView_ = row(110);
    unitView_->setTitleFrame(QRectF(10, 5, 90, 30));
    unitView_->titleLabel()->setText(QStringLiteral("组织(单位)"));
    unitView_->setRigBtnFrame(QRectF(100, 5, w - 100 - 30, 30));
    unitView_->rigBtn()->setObjectName(QStringLiteral("unitBtn"));
    unitView_->rigBtn()->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    unitView_->setImgViewFrame(QRectF(w - 25, 12.5, 15, 15));
    unitView_->setImageNamed(QStringLiteral("pushBtnImage"));
    unitView_->tap()->setAction([this](QX_KitTapRecognizer *) { unitClicked(); });

    isPublicView_ = row(160);
    isPublicView_->setTitleFrame(QRectF(10, 5, 60, 30));
    isPublicView_->titleLabel()->setText(QStringLiteral("公开"));
    auto *publicSwitch = new RunCreatPublicSwitch(isPublicView_);
    publicSwitch->setObjectName(QStringLiteral("isPublic"));
    // Keeps 10 pixels to the right edge and centres the switch in its row: (40 - 26) / 2 = 7 from
    // the top.
    publicSwitch->move(int(w) - 10 - publicSwitch->width(), (kCreatFormRowHeight - publicSwitch->height()) / 2);
    isPublic_ = publicSwitch;
    // Stays hidden until a fill or a choice of type sets the teaching type and layoutBlocks runs.
    isPublicView_->hide();
}

// Computed on each call from the current height of topView_, so a caller that resizes the top rows
// has to do that first.
QRectF QX_RunCreatActivityView::mainFrame() const {
    return QRectF(0, topView_->height(), width_, QX_RunCreatActMoreTimeView::kMainHeight);
}

void QX_RunCreatActivityView::addFieldToKeyboardList(QLineEdit *field) {
    if (field) {
        fildArr_.append(field);
    }
}

// The list holds guarded pointers, so an editor that has been destroyed drops out here. The result
// is in stacking order, and its indices are the positions that moreViewdeleteMoreTimes works with.
QList<QX_RunCreatActMoreTimeView *> QX_RunCreatActivityView::moreTimesViewArr() const {
    QList<QX_RunCreatActMoreTimeView *> views;
    for (const QPointer<QX_RunCreatActMoreTimeView> &view : moreTimesViewArr_) {
        if (view) {
            views.append(view);
        }
    }
    return views;
}

QList<QLineEdit *> QX_RunCreatActivityView::fildArr() const {
    QList<QLineEdit *> fields;
    for (const QPointer<QLineEdit> &field : fildArr_) {
        if (field) {
            fields.append(field);
        }
    }
    return fields;
}

// Takes the focus from every registered field that still exists; a field that was not passed to
// addFieldToKeyboardList keeps it.
void QX_RunCreatActivityView::dismissInputKeyBoard() {
    for (QLineEdit *field : fildArr()) {
        field->clearFocus();
    }
}

// ---- Fills ------------------------------------------------------------------------------------

void QX_RunCreatActivityView::getCreatActViewWith(const std::optional<QX_RunCreatTimeEntity> &slot) {
    // Kept beyond this fill: when a new event gets a further period, addMoreTimePart fills that
    // editor from the same slot.
    creatActEntity_ = slot;
    defaultTimeView_->getCreatActMoreTimesViewWith(slot, QString());
}

// Expects isModify_ to be true already, since addMoreTimePart hands a loaded period to its editor
// only in that mode. The blocks are first placed by the old height of the top rows, and the
// closing layoutBlocks puts them right.
void QX_RunCreatActivityView::getModifyActViewWith(const QX_RunCreatActEntity &event) {
    modfiyActEntity_ = event;
    titField_->setText(event.eventName);
    // The type of an existing event cannot be changed: its row no longer reacts to taps and its
    // text is grey.
    actTypeView_->tap()->setEnabled(false);
    typeBtn_->setTitleColor(kCreatFormGrey);
    const QString type = QX_TypeExchange::getActTypeToChineseString(event.eventType);
    typeBtn_->setText(type);
    unitView_->rigBtn()->setText(event.eventUnit);
    isPublic_->setChecked(event.isPublic == QStringLiteral("1"));
    // Same rule as in chooseType: management and teaching events have an organisation, and only
    // teaching events show the public switch. So isPub_ implies isUnit_.
    isUnit_ = type == QStringLiteral("管理") || type == QStringLiteral("授课");
    isPub_ = type == QStringLiteral("授课");
    defaultTimesArr_ = event.eventTimeEntity;
    // The first loaded period belongs to the main editor; an event without periods passes none.
    defaultTimeView_->getModifyActMoreTimesViewWith(
        defaultTimesArr_.isEmpty() ? std::nullopt : std::optional(defaultTimesArr_.first()), QString());
    const bool hasRemark = QX_ObjectJudge::isExistWithString(QVariant(event.remark));
    const bool hasRemind = QX_ObjectJudge::isExistWithString(QVariant(event.remindWay));
    // The panel also opens for a second period alone, because the further editors are stacked
    // below it. An event with one period and neither remark nor reminder keeps the short form.
    if (hasRemark || hasRemind || defaultTimesArr_.size() >= 2) {
        openMoreChoiceView();
        if (hasRemark) {
            moreChoiceView_->comField()->setText(event.remark);
        }
        moreChoiceView_->remBtn()->setText(hasRemind ? QX_TypeExchange::getActRemindToChineseString(event.remindWay)
                                                     : QStringLiteral(""));
    }
    // Starts at 1 because period 0 is already in the main editor. False keeps the form from
    // scrolling down while it is being filled.
    for (qsizetype i = 1; i < defaultTimesArr_.size(); ++i) {
        addMoreTimePart(defaultTimesArr_.at(i), false);
    }
    layoutBlocks();
}

// ---- Collecting -------------------------------------------------------------------------------

QX_RunCreatActEntity QX_RunCreatActivityView::getActivityValueOldEntity() {
    dismissInputKeyBoard();
    QX_RunCreatActEntity event;
    // These two have no widget in the form, so they are carried over from the loaded event; a new
    // event leaves them at their defaults.
    if (modfiyActEntity_) {
        event.eventId = modfiyActEntity_->eventId;
        event.accountName = modfiyActEntity_->accountName;
    }
    event.eventName = titField_->text();
    // The type and the reminder leave the form as the labels shown on the buttons, while the
    // loaded event held values that the fill first converted to Chinese text.
    event.eventType = typeBtn_->text();
    event.eventUnit = unitView_->rigBtn()->text();
    // Without the panel, reminder and remark keep the entity's defaults.
    if (moreChoiceView_) {
        event.remindWay = moreChoiceView_->remBtn()->text();
        event.remark = moreChoiceView_->comField()->text();
    }
    // Needs eventType, so it has to follow the assignment above.
    event.isPublic = QX_TypeExchange::getActIsPublic(isPublic_->isChecked(), event.eventType);
    // All collected periods get the event id of the first loaded period, including those added
    // during editing; for a new event it is empty.
    const QString eventId = defaultTimesArr_.isEmpty() ? QString() : defaultTimesArr_.first().eventId;
    auto collect = [&eventId](const QX_RunCreatActMoreTimeView *editor) {
        QX_RunCreatActTimesEntity period = editor->collectPeriod();
        period.eventId = eventId;
        // Only an editor filled from a loaded period passes on a period id, which ties the
        // collected period to the existing one.
        if (editor->loadedPeriod()) {
            period.eventTimeId = editor->loadedPeriod()->eventTimeId;
        }
        return period;
    };
    // The main period must come first: position 0 stands for it in the save rules and in the fill
    // above.
    event.eventTimeEntity.append(collect(defaultTimeView_));
    for (const QX_RunCreatActMoreTimeView *editor : moreTimesViewArr()) {
        event.eventTimeEntity.append(collect(editor));
    }
    return event;
}

// ---- Type and organisation --------------------------------------------------------------------

void QX_RunCreatActivityView::typeClicked() {
    dismissInputKeyBoard();
    // A button text that is not one of the four types preselects the first one.
    const QString current = creatFormTypes().contains(typeBtn_->text()) ? typeBtn_->text() : creatFormTypes().first();
    auto *sheet = new QX_SelectedView(0, 0, creatFormTypes(), {current});
    QWidget *host = creatFormOverlayHost(this);
    const int screenWidth = host->width();
    const int screenHeight = host->height();
    sheet->setParent(host);
    // The sheet takes the bottom 240 pixels and the second rectangle all that is above. On a host
    // 800 high the sheet starts at 560.
    sheet->setBackGroundViewFrame(QRect(0, screenHeight - kCreatFormSheetHeight, screenWidth, kCreatFormSheetHeight),
                                  QRect(0, 0, screenWidth, screenHeight - kCreatFormSheetHeight));
    sheet->setViewTitleWithTitleString(QStringLiteral("请选择事件类型"), QStringLiteral("完成"));
    // The sheet belongs to the host window, not to this form, so either can be gone when the
    // answer comes; both are checked before use.
    QPointer<QX_RunCreatActivityView> self(this);
    QPointer<QX_SelectedView> guard(sheet);
    sheet->getResultStringWithBlock([self, guard](const QString &type) {
        if (guard) {
            guard->removeAction();
        }
        if (self) {
            self->chooseType(type);
        }
    });
    selectedView_ = sheet;
    sheet->raise();
    sheet->show();
}

// Sets the flags before layoutBlocks, which decides from them which rows show. Going from teaching
// to self-study, for example, hides both lower rows and clears the organisation.
void QX_RunCreatActivityView::chooseType(const QString &type) {
    typeBtn_->setText(type);
    isUnit_ = type == QStringLiteral("管理") || type == QStringLiteral("授课");
    isPub_ = type == QStringLiteral("授课");
    layoutBlocks();
}

void QX_RunCreatActivityView::unitClicked() {
    dismissInputKeyBoard();
    if (QX_RunCreatActivityViewDelegate *delegate = actDelegate_.get()) {
        delegate->unitClick();
    }
}

// ---- Blocks -----------------------------------------------------------------------------------

void QX_RunCreatActivityView::layoutBlocks() {
    int top = kTopRowsHeight;
    if (!isUnit_) {
        // Ends the top rows where the organisation row would begin. The organisation text is
        // cleared too, so that collecting does not return a name from a row the user no longer
        // sees.
        top = 110;
        unitView_->rigBtn()->setText(QStringLiteral(""));
    }
    unitView_->setVisible(isUnit_);
    if (isPub_) {
        top += 50;
    }
    isPublicView_->setVisible(isPub_);
    topView_->setGeometry(0, 0, int(width_), top);
    defaultTimeView_->setGeometry(QX_KitScreen::pixelFrame(mainFrame()));
    if (moreChoiceView_) {
        const QRectF panel(0, creatFormBottom(mainFrame()) - kCreatFormCover, width_,
                           QX_RunCreatMoreChoiceView::kHeight);
        moreChoiceView_->setGeometry(QX_KitScreen::pixelFrame(panel));
        // The widget gets the pixel frame, while the stacking continues from the fractional one,
        // so rounding does not add up from block to block.
        firstFrame_ = panel;
        lastFrame_ = panel;
        restackMoreTimes();
    } else {
        setContentSize(QSize(int(width_), qCeil(creatFormBottom(mainFrame()))));
    }
}

// Starts again at the panel and puts each editor 50 above the bottom of the block before it, so
// every editor lengthens the form by kMoreHeight - 50. With no editors left, the content ends 20
// below the panel.
void QX_RunCreatActivityView::restackMoreTimes() {
    dismissInputKeyBoard();
    if (!moreChoiceView_) {
        return;
    }
    lastFrame_ = firstFrame_;
    for (QX_RunCreatActMoreTimeView *editor : moreTimesViewArr()) {
        const QRectF frame(0, creatFormBottom(lastFrame_) - kCreatFormCover, width_,
                           QX_RunCreatActMoreTimeView::kMoreHeight);
        editor->setGeometry(QX_KitScreen::pixelFrame(frame));
        lastFrame_ = frame;
    }
    setContentSize(QSize(int(width_), qCeil(creatFormBottom(lastFrame_) + kCreatFormTail)));
}

void QX_RunCreatActivityView::scrollToBottomOf(double bottom) {
    // Brings the given bottom edge plus the tail to the lower edge of the view. With a view 500
    // high, a bottom of 700 gives 220, and a bottom of 400 gives 0, so the form stays at its top.
    const int offset = qMax(0, qCeil(bottom + kCreatFormTail) - height());
    setContentOffset(QPoint(0, offset), true);
}

// Creates the panel once; further calls only drop the focus. As a later sibling it lies above the
// main period and hides that block's bottom row.
void QX_RunCreatActivityView::openMoreChoiceView() {
    dismissInputKeyBoard();
    if (moreChoiceView_) {
        return;
    }
    const QRectF panel(0, creatFormBottom(mainFrame()) - kCreatFormCover, width_, QX_RunCreatMoreChoiceView::kHeight);
    moreChoiceView_ = new QX_RunCreatMoreChoiceView(panel, contentView());
    moreChoiceView_->setObjectName(QStringLiteral("moreChoiceView"));
    moreChoiceView_->setDelegate(this);
    addFieldToKeyboardList(moreChoiceView_->comField());
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    moreChoiceView_->show();
    firstFrame_ = panel;
    lastFrame_ = panel;
    setContentSize(QSize(int(width_), qCeil(creatFormBottom(panel) + kCreatFormTail)));
    if (!isModify_) {
        scrollToBottomOf(creatFormBottom(panel));
    }
}

void QX_RunCreatActivityView::addMoreTimes(QX_TapGestureRecognizer *tap) {
    // One handler serves both kinds of tap, told apart by the button's text. Any other text, or no
    // button at all, adds a period.
    const QAbstractButton *button = tap ? tap->leftBtn() : nullptr;
    if (button && button->text() == QStringLiteral("更多选项")) {
        openMoreChoiceView();
    } else {
        addMoreTimeParts();
    }
}

void QX_RunCreatActivityView::addMoreTimeParts() {
    addMoreTimePart(std::nullopt, true);
}

void QX_RunCreatActivityView::addMoreTimePart(const std::optional<QX_RunCreatActTimesEntity> &period, bool scroll) {
    dismissInputKeyBoard();
    // slotIndex_ is both the number of further editors and the index of the next one. At the limit
    // the delegate is told and nothing changes.
    if (slotIndex_ >= kMaxMoreTimes) {
        if (QX_RunCreatActivityViewDelegate *delegate = actDelegate_.get()) {
            delegate->timePartCountOutMsg();
        }
        return;
    }
    // Must come before the frame is computed, because opening the panel sets lastFrame_.
    if (!moreChoiceView_) {
        openMoreChoiceView();
    }
    const QRectF frame(0, creatFormBottom(lastFrame_) - kCreatFormCover, width_,
                       QX_RunCreatActMoreTimeView::kMoreHeight);
    auto *editor = new QX_RunCreatActMoreTimeView(frame, slotIndex_, true, contentView());
    editor->setObjectName(QStringLiteral("moreTimeView"));
    editor->setDelegate(this);
    // The place as it stands in the main period now; later changes there are not passed on from
    // here.
    const QString place = defaultTimeView_->addsField()->text();
    // While editing, a period the user adds arrives here as none. For a new event `period` is not
    // used, and the slot fills the editor instead.
    if (isModify_) {
        editor->getModifyActMoreTimesViewWith(period, place);
    } else {
        editor->getCreatActMoreTimesViewWith(creatActEntity_, place);
    }
    editor->show();
    slotIndex_ += 1;
    addFieldToKeyboardList(editor->addsField());
    moreTimesViewArr_.append(editor);
    lastFrame_ = frame;
    setContentSize(QSize(int(width_), qCeil(creatFormBottom(frame) + kCreatFormTail)));
    if (scroll) {
        scrollToBottomOf(creatFormBottom(frame));
    }
}

void QX_RunCreatActivityView::moreViewdeleteMoreTimes(qint64 tag) {
    dismissInputKeyBoard();
    // Tags go up in tens from the base, so base + 20 is position 2, the third further editor. A
    // position outside the list is ignored.
    const qint64 position = (tag - QX_RunCreatActMoreTimeView::kDeleteTagBase) / 10;
    const QList<QX_RunCreatActMoreTimeView *> editors = moreTimesViewArr();
    if (position < 0 || position >= editors.size()) {
        return;
    }
    QX_RunCreatActMoreTimeView *editor = editors.at(position);
    // A period that came with the loaded event is removed only if the delegate agrees; a refusal,
    // or no delegate, leaves the editor in place. A period added in the form goes without asking.
    if (isModify_ && editor->loadedPeriod()) {
        QX_RunCreatActivityViewDelegate *delegate = actDelegate_.get();
        if (!delegate || !delegate->delegatEventTimesPeriodWithPeriodId(editor->loadedPeriod()->eventTimeId)) {
            return;
        }
    }
    // The editor exists until its deferred deletion, so the guarded pointers would still find it.
    // Taking it out of both lists now keeps it out of collecting, stacking and focus handling.
    moreTimesViewArr_.removeAll(QPointer<QX_RunCreatActMoreTimeView>(editor));
    fildArr_.removeAll(QPointer<QLineEdit>(editor->addsField()));
    editor->hide();
    editor->deleteLater();
    const QList<QX_RunCreatActMoreTimeView *> remaining = moreTimesViewArr();
    // Closes the gap so that slots match list positions again. After removing position 1 of three,
    // the old third editor becomes 1 and slotIndex_ becomes 2, the slot for the next one.
    for (qsizetype k = 0; k < remaining.size(); ++k) {
        remaining.at(k)->setSlotIndex(k);
    }
    slotIndex_ = remaining.size();
    lastFrame_ = firstFrame_;
    restackMoreTimes();
}
