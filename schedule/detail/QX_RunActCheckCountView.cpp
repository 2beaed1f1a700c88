#include "schedule/detail/QX_RunActCheckCountView.h"

#include "core/QX_BaseViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Overlay.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace {
const QColor kCheckCountBorder(237, 236, 243);
const QColor kCheckCountTitle(0x33, 0x8a, 0xf4);
constexpr int kCheckCountTickInset = 18;
constexpr double kCheckCountCornerRadius = 12;

QPixmap checkCountTick(const QString &name) {
    const int side = 50 - 2 * kCheckCountTickInset;
    return QX_KitScreen::imageNamed(name).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

const QString QX_RunActCheckCountView::kSettingsKey = QStringLiteral("check");

QX_RunActCheckCountView::QX_RunActCheckCountView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setObjectName(QStringLiteral("QX_RunActCheckCountView"));
    layoutCheckSubViews();
    Overlay::install(this, {[this] { checkClick(); }, [this] { dismiss(); }});
}

void QX_RunActCheckCountView::layoutCheckSubViews() {
    backView_ = new QX_KitButton(QRect((width() - kBoxWidth) / 2, (height() - kBoxHeight) / 2, kBoxWidth,
                                       kBoxHeight),
                                 this);
    backView_->setBackgroundColor(Qt::white);
    // The box only keeps taps from the dimmed frame: the keys pass over it.
    Overlay::passOver(backView_);
    backView_->setCornerRadius(kCheckCountCornerRadius);
    // What lies in the box keeps inside its rounded corners: the two buttons along its bottom are
    // square.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(kBoxWidth, kBoxHeight)), kCheckCountCornerRadius,
                           kCheckCountCornerRadius);
    backView_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    promptLabel_ = new QLabel(QStringLiteral("请提醒成员主动签到"), backView_);
    promptLabel_->setGeometry(0, 10, kBoxWidth, 50);
    QFont prompt = promptLabel_->font();
    prompt.setPixelSize(18);
    promptLabel_->setFont(prompt);
    promptLabel_->setAlignment(Qt::AlignCenter);
    promptLabel_->setStyleSheet(QStringLiteral("color: black;"));

    const QString nextText = QStringLiteral("下次不再显示");
    const int w = int(std::ceil(QX_BaseEntity::getStringRectWithString(nextText, 14, 100).width()));
    nextPrompLabel_ = new QLabel(nextText, backView_);
    QFont next = nextPrompLabel_->font();
    next.setPixelSize(14);
    nextPrompLabel_->setFont(next);
    nextPrompLabel_->setStyleSheet(QStringLiteral("color: black;"));
    nextPrompLabel_->setGeometry(250 - w, 50, w, 50);

    nextPrompBtn_ = new QX_KitButton(QRect(kBoxWidth - w - 50, 50, 50, 50), backView_);
    nextPrompBtn_->setImage(checkCountTick(QStringLiteral("check")));
    connect(nextPrompBtn_, &QPushButton::clicked, this, [this] { toggleNextPrompt(); });

    cancelBtn_ = new QX_KitButton(QRect(0, 100, 130, 50), backView_);
    checkBtn_ = new QX_KitButton(QRect(129, 100, 131, 50), backView_);
    cancelBtn_->setTitle(QStringLiteral("取消"));
    checkBtn_->setTitle(QStringLiteral("查签到"));
    for (QX_KitButton *button : {cancelBtn_, checkBtn_}) {
        button->setTitleColor(kCheckCountTitle);
        button->setBorder(1, kCheckCountBorder);
    }
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(checkBtn_, &QPushButton::clicked, this, [this] { checkClick(); });
}

void QX_RunActCheckCountView::toggleNextPrompt() {
    isHidden_ = !isHidden_;
    nextPrompBtn_->setImage(checkCountTick(isHidden_ ? QStringLiteral("checkSel") : QStringLiteral("check")));
}

void QX_RunActCheckCountView::checkClick() {
    QX_RunActCheckCountViewDelegate *delegate = checkDelegate_.get();
    if (!delegate || dismissed_) {
        return;
    }
    if (isHidden_) {
        UserDefaults::standard().setString(kSettingsKey, kSettingsKey);
    }
    dismiss();
    delegate->checkCount();
}

void QX_RunActCheckCountView::dismiss() {
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    hide();
    deleteLater();
}

void QX_RunActCheckCountView::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.4 * 255)));
}

void QX_RunActCheckCountView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void QX_RunActCheckCountView::mouseReleaseEvent(QMouseEvent *event) {
    // Taps inside the box land on the box; only the dimmed area closes the popup.
    if (!backView_->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}
