/*
 * Builds the three rows once, in the constructor, and then serves two interactions. Tapping the
 * reminder button closes any open keyboard and lays a bottom sheet over the window, and the
 * sheet's answer is written straight into the button's title. That title is the panel's own record
 * of the choice: the next opening reads it back to preselect an entry. The add row keeps no state
 * and passes its tap to the delegate.
 */
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kMoreChoiceRowHeight = 40;
constexpr int kMoreChoiceSheetHeight = 240;

// The first entry doubles as the preselection while nothing has been chosen, so "无提醒" has to stay
// in front.
const QStringList &moreChoiceReminders() {
    static const QStringList reminders{QStringLiteral("无提醒"),  QStringLiteral("5分钟"),  QStringLiteral("10分钟"),
                                       QStringLiteral("15分钟"),  QStringLiteral("30分钟"), QStringLiteral("60分钟"),
                                       QStringLiteral("120分钟")};
    return reminders;
}
}  // namespace

QX_RunCreatMoreChoiceView::QX_RunCreatMoreChoiceView(const QRectF &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
    const double w = frame.width();

    remView_ = new QX_RunCreatActView(QRectF(0, 0, w, kMoreChoiceRowHeight), this);
    remView_->setBackgroundColor(Qt::white);
    remView_->setTitleFrame(QRectF(10, 5, 60, 30));
    remView_->titleLabel()->setText(QStringLiteral("提醒时间"));
    // The button fills the space between the caption and the arrow: with w = 320 it is 225 wide
    // and ends at 295, where the arrow image begins.
    remView_->setRigBtnFrame(QRectF(70, 5, w - 25 - 70, 30));
    remBtn_ = remView_->rigBtn();
    remBtn_->setObjectName(QStringLiteral("remBtn"));
    remBtn_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(remBtn_, &QAbstractButton::clicked, this, [this] { remindInterval(); });
    remView_->setImgViewFrame(QRectF(w - 25, 12.5, 15, 15));
    remView_->setImageNamed(QStringLiteral("pushBtnImage"));

    comView_ = new QX_RunCreatActView(QRectF(0, 50, w, kMoreChoiceRowHeight), this);
    comView_->setBackgroundColor(Qt::white);
    comView_->setTitleTfFrame(QRectF(10, 5, w - 20, 30));
    comField_ = comView_->titleTf();
    comField_->setObjectName(QStringLiteral("comField"));
    comField_->setPlaceholderText(QStringLiteral("备注"));
    keyboardBar_ = new QX_KeyboardInputView(QRect(0, 0, QX_KitScreen::width(), 30));
    keyboardBar_->setKeyBoardDelegate(this);
    keyboardBar_->attachToInput(comField_);

    addView_ = new QX_RunCreatActView(QRectF(0, 100, w, kMoreChoiceRowHeight), this);
    addView_->setBackgroundColor(Qt::white);
    addView_->setLeftBtnFrame(QRectF(0, 5, w, 30));
    addView_->leftBtn()->setText(QStringLiteral("添加更多时段"));
    addView_->setImgViewFrame(QRectF(w * 0.3, 10, 20, 20));
    addView_->setImageNamed(QStringLiteral("addMoreTimes"));
    // The delegate is looked up at tap time, so it may be set after construction; with none the
    // tap does nothing.
    addView_->tap()->setAction([this](QX_KitTapRecognizer *) {
        if (QX_RunCreatMoreChoiceViewDelegate *delegate = delegate_.get()) {
            delegate->addMoreTimeParts();
        }
    });
}

// Walks up from the parent rather than from the panel, because the panel implements the same
// interface and would otherwise find itself. The nearest ancestor that matches is told and the
// walk ends; without one nothing happens.
void QX_RunCreatMoreChoiceView::dismissFormKeyboards() {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *form = dynamic_cast<QX_KeyboardInputViewDelegate *>(w)) {
            form->dismissInputKeyBoard();
            break;
        }
    }
}

void QX_RunCreatMoreChoiceView::dismissInputKeyBoard() {
    comField_->clearFocus();
}

void QX_RunCreatMoreChoiceView::remindInterval() {
    dismissFormKeyboards();
    // The panel's own field is cleared directly, so it loses focus even when no form sits above
    // the panel.
    dismissInputKeyBoard();
    const QString title = remBtn_->text();
    const QString current = title.trimmed().isEmpty() ? moreChoiceReminders().first() : title;
    auto *sheet = new QX_SelectedView(0, 0, moreChoiceReminders(), {current});
    const int screenWidth = QX_KitScreen::width();
    const int screenHeight = QX_KitScreen::height();
    QWidget *host = Application::shared().keyWindow();
    if (!host) {
        host = window();
    }
    sheet->setParent(host);
    // The two rectangles split the screen without overlap: at a height of 800 the first covers 560
    // to 800 and the second 0 to 560.
    sheet->setBackGroundViewFrame(QRect(0, screenHeight - kMoreChoiceSheetHeight, screenWidth, kMoreChoiceSheetHeight),
                                  QRect(0, 0, screenWidth, screenHeight - kMoreChoiceSheetHeight));
    sheet->setViewTitleWithTitleString(QStringLiteral("请选择提醒时间"), QStringLiteral("完成"));
    // The sheet is a child of the window, not of the panel, so either may be gone before the
    // other. Without the panel the answer is dropped, but the sheet is still removed.
    QPointer<QX_RunCreatMoreChoiceView> self(this);
    QPointer<QX_SelectedView> guard(sheet);
    sheet->getResultStringWithBlock([self, guard](const QString &text) {
        if (self) {
            self->remBtn_->setText(text);
        }
        if (guard) {
            guard->removeAction();
        }
    });
    selectedView_ = sheet;
    // Qt hides a widget when its parent changes, so the sheet needs the explicit show().
    sheet->raise();
    sheet->show();
}
