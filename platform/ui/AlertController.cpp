#include "platform/ui/AlertController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kAlertWidth = 270;
constexpr int kSheetMargin = 10;
constexpr int kButtonHeight = 44;
const QColor kTint(0, 122, 255);
const QColor kDestructive(255, 59, 48);

QString buttonStyle(AlertController::ActionStyle style) {
    const QColor c = style == AlertController::ActionStyle::Destructive ? kDestructive : kTint;
    const QString weight = style == AlertController::ActionStyle::Cancel ? "bold" : "normal";
    return QStringLiteral("QPushButton { color: %1; font-size: 17px; font-weight: %2; border: none;"
                          " border-top: 1px solid rgb(219,219,223); background: transparent; }"
                          "QPushButton:focus { background: rgb(232,232,237); }"
                          "QPushButton:pressed { background: rgb(230,230,230); }"
                          "QPushButton:disabled { color: rgb(160,160,160); }")
        .arg(c.name(), weight);
}

// The alert's title and message: wrapped, and as tall for a width as the label painter stacks their
// lines there (a line of another script may be taller than the font's, and marks reach past it),
// where Qt's layout would ask only its own measure.
class AlertText final : public QLabel {
public:
    AlertText(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
    }
    int heightForWidth(int width) const override {
        const QMargins margins = contentsMargins();
        const QSize box(width - margins.left() - margins.right(), QWIDGETSIZE_MAX / 2);
        const int drawn = int(std::ceil(PhoneStyle::fittedText(text(), font(), box, true).height)) + margins.top() +
                          margins.bottom();
        return std::max(QLabel::heightForWidth(width), drawn);
    }
};
}  // namespace

AlertController::AlertController(const QString &title, const QString &message, Style style)
    : ViewController(nullptr), title_(title), message_(message), style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("alertController"));
    Overlay::install(this, {[this] { trigger(enterActionIndex()); }, [this] { trigger(escapeActionIndex()); }});
}

AlertController *AlertController::alertControllerWithTitle(const QString &title,
                                                           const QString &message, Style style) {
    return new AlertController(title, message, style);
}

void AlertController::addAction(const QString &title, ActionStyle style,
                                std::function<void()> handler) {
    addAction(Action{title, style, std::move(handler), true});
}

void AlertController::addAction(const Action &action) {
    actions_.append(action);
    if (isViewLoaded()) {
        viewDidLoad();
    }
}

void AlertController::addTextField(std::function<void(QLineEdit *)> configure) {
    if (style_ != Style::Alert) {
        return;
    }
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("alertTextField"));
    field->hide();
    fields_.append(field);
    if (configure) {
        configure(field);
    }
    if (isViewLoaded()) {
        viewDidLoad();
    }
}

void AlertController::setMessage(const QString &message) {
    message_ = message;
    if (isViewLoaded()) {
        viewDidLoad();
    }
}

QStringList AlertController::actionTitles() const {
    QStringList out;
    for (const Action &a : actions_) {
        out.append(a.title);
    }
    return out;
}

bool AlertController::tapAction(const QString &title) {
    for (int i = 0; i < actions_.size(); ++i) {
        if (actions_[i].title == title && actions_[i].enabled) {
            trigger(i);
            return true;
        }
    }
    return false;
}

int AlertController::escapeActionIndex() const {
    for (int i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == ActionStyle::Cancel) {
            return actions_[i].enabled ? i : -1;
        }
    }
    // Without a cancel action: an alert's only way out, or the left of its two buttons.
    if (style_ == Style::Alert && (actions_.size() == 1 || actions_.size() == 2)) {
        return actions_[0].enabled ? 0 : -1;
    }
    return -1;
}

int AlertController::enterActionIndex() const {
    const int escape = escapeActionIndex();
    int found = -1;
    for (int i = 0; i < actions_.size(); ++i) {
        if (i == escape || actions_[i].style != ActionStyle::Default || !actions_[i].enabled) {
            continue;
        }
        if (found >= 0) {
            return -1;  // several choices: the user picks one
        }
        found = i;
    }
    if (found >= 0) {
        return found;
    }
    // A destructive action is never the default: Enter keeps what is there.
    return escape;
}

void AlertController::presentOnKeyWindow() {
    presentOverKeyWindow(this, true);
}

void AlertController::presentFrom(QWidget *view) {
    presentFromView(view, this, true);
}

void AlertController::viewDidLoad() {
    // Rebuilt whole when actions or fields change after loading.
    for (QLineEdit *field : fields_) {
        field->setParent(this);
        field->hide();
    }
    delete box_;
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("alertBox"));
    box_->setAttribute(Qt::WA_StyledBackground);
    box_->setStyleSheet(QStringLiteral("#alertBox { background: rgb(248,248,248); border-radius: 13px; }"));
    auto *layout = new QVBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QVBoxLayout;
    top->setContentsMargins(16, 18, 16, 14);
    top->setSpacing(6);
    if (!title_.isEmpty()) {
        auto *titleLabel = new AlertText(title_, box_);
        titleLabel->setObjectName(QStringLiteral("alertTitle"));
        titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: black;"));
        top->addWidget(titleLabel);
    }
    if (!message_.isEmpty()) {
        auto *messageLabel = new AlertText(message_, box_);
        messageLabel->setObjectName(QStringLiteral("alertMessage"));
        messageLabel->setStyleSheet(QStringLiteral("font-size: 13px; color: black;"));
        top->addWidget(messageLabel);
    }
    for (QLineEdit *field : fields_) {
        field->setParent(box_);
        field->setMinimumHeight(28);
        top->addWidget(field);
        field->show();
    }
    if (!title_.isEmpty() || !message_.isEmpty() || !fields_.isEmpty()) {
        layout->addLayout(top);
    } else {
        delete top;  // nothing above the actions: no layout takes it
    }

    // Cancel goes last in a sheet (in its own block) and left in a two-button alert.
    QList<int> order;
    int cancel = -1;
    for (int i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == ActionStyle::Cancel && cancel < 0) {
            cancel = i;
        } else {
            order.append(i);
        }
    }
    const int escape = escapeActionIndex();
    auto makeButton = [this, escape](int index, QWidget *parent) {
        auto *button = new QPushButton(actions_[index].title, parent);
        button->setObjectName(QStringLiteral("alertAction"));
        button->setMinimumHeight(kButtonHeight);
        button->setEnabled(actions_[index].enabled);
        button->setStyleSheet(buttonStyle(actions_[index].style));
        if (actions_[index].style == ActionStyle::Destructive) {
            Overlay::markDestructive(button);
        }
        if (index == escape) {
            Overlay::markCancel(button);
        }
        connect(button, &QPushButton::clicked, this, [this, index] { trigger(index); });
        return button;
    };
    if (style_ == Style::Alert) {
        if (actions_.size() == 2) {
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            const QList<int> rowOrder = cancel >= 0 ? QList<int>{cancel, order.value(0)} : QList<int>{0, 1};
            for (int index : rowOrder) {
                row->addWidget(makeButton(index, box_));
            }
            layout->addLayout(row);
        } else {
            for (int index : order) {
                layout->addWidget(makeButton(index, box_));
            }
            if (cancel >= 0) {
                layout->addWidget(makeButton(cancel, box_));
            }
        }
    } else {
        for (int index : order) {
            layout->addWidget(makeButton(index, box_));
        }
        if (cancel >= 0) {
            auto *cancelBox = new QWidget(box_);
            cancelBox->setObjectName(QStringLiteral("alertCancelBox"));
            auto *cancelLayout = new QVBoxLayout(cancelBox);
            cancelLayout->setContentsMargins(0, kSheetMargin, 0, 0);
            cancelLayout->addWidget(makeButton(cancel, cancelBox));
            layout->addWidget(cancelBox);
        }
    }
    box_->show();
    layoutBox();
}

void AlertController::layoutBox() {
    if (!box_) {
        return;
    }
    if (style_ == Style::Alert) {
        box_->setFixedWidth(kAlertWidth);
        box_->adjustSize();
        // Wrapped texts need the height for the fixed width, which adjustSize does not ask for.
        if (QLayout *column = box_->layout(); column && column->hasHeightForWidth()) {
            box_->resize(kAlertWidth, qMax(box_->height(), column->totalHeightForWidth(kAlertWidth)));
        }
        box_->move((width() - kAlertWidth) / 2, (height() - box_->height()) / 2);
    } else {
        const int w = width() - 2 * kSheetMargin;
        box_->setFixedWidth(w);
        box_->adjustSize();
        box_->move(kSheetMargin, height() - kSheetMargin - box_->height());
    }
}

void AlertController::resizeEvent(QResizeEvent *event) {
    ViewController::resizeEvent(event);
    layoutBox();
}

void AlertController::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 102));
}

void AlertController::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (style_ != Style::ActionSheet || (box_ && box_->geometry().contains(event->position().toPoint()))) {
        return;
    }
    for (int i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == ActionStyle::Cancel) {
            trigger(i);
            return;
        }
    }
}

void AlertController::trigger(int index) {
    if (triggered_ || index < 0 || index >= actions_.size()) {
        return;
    }
    triggered_ = true;
    const std::function<void()> handler = actions_[index].handler;
    if (presentingViewController()) {
        dismissViewController(true);
    } else {
        hide();
        deleteLater();
    }
    if (handler) {
        handler();
    }
}
