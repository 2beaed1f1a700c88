/*
 * Builds the white panels and outlined buttons of the own-post rows, sends their changes to the
 * server and asks before a delete. sendChange shows the screen's loading view around a request and
 * hands only an accepted answer on to its caller. The confirmation keeps one dimming widget on the
 * key window and reuses it, while each question gets a new sheet whose callbacks hold the dimming
 * through a guarded pointer.
 */
#include "trade/mine/QX_TradeMineStyle.h"

#include "core/QX_BaseViewController.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QDate>
#include <QPushButton>

namespace {
// Red 0.434, green 0.702, blue 1.0.
const QColor kButtonColour = QColor::fromRgbF(0.434f, 0.702f, 1.0f);

// The dimming: removed by a tap on it.
class BlackView final : public QWidget {
public:
    explicit BlackView(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("blackView"));
        // A QWidget subclass paints a style sheet background only with this attribute; without it
        // the dimming would be invisible. Alpha 77 of 255 is about 0.3.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 77);"));
    }

protected:
    // The tap only hides the widget, so the next show() can use it again; it confirms nothing.
    void mouseReleaseEvent(QMouseEvent *event) override {
        Q_UNUSED(event)
        hide();
    }
};
}  // namespace

QWidget *QX_TradeMineStyle::whitePanel(QWidget *parent, const QRect &frame) {
    auto *panel = new QWidget(parent);
    panel->setGeometry(frame);
    // A child widget paints no background by itself: the fill is switched on here and takes its
    // white from the Window role set below.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->show();
    return panel;
}

QPushButton *QX_TradeMineStyle::barButton(QWidget *bar, const QString &title, int x) {
    auto *view = new QPushButton(title, bar);
    view->setGeometry(x, 4, 40, 21);
    view->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 3px; "
                                       "font: bold 13px \"Helvetica\"; background: transparent; }")
                            .arg(kButtonColour.name()));
    view->setFocusPolicy(Qt::NoFocus);
    view->show();
    return view;
}

QString QX_TradeMineStyle::refreshedDate(const QString &msg) {
    // "2020-02-30" has the right shape but is no real day, so it gives an empty string just as a
    // short word does.
    const QString day = msg.left(10);
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid() ? day : QString();
}

// `done` is called without a test, so it must hold a function; `screen` and `server` must not be
// null either. It runs after the loading view has been stopped, free to show its own notice.
void QX_TradeMineStyle::sendChange(QX_BaseViewController *screen, QX_TradeMyCenterServer *server, Change change,
                                   const QString &url, const QX_FormParameters &parameters, const QString &failText,
                                   std::function<void(const QX_TradeMyCenterServer::DataDict &dataDict)> done) {
    screen->startLoading();
    // The server belongs to the screen: its answers never outlive it.
    (server->*change)(
        url, parameters,
        [screen, failText, done = std::move(done)](const QX_TradeMyCenterServer::DataDict &dataDict) {
            screen->stopLoading();
            if (!QX_ReplyEnvelope::isSuccessStatus(dataDict.changeStatus())) {
                screen->showNoticeView(failText);
                return;
            }
            done(dataDict);
        },
        [screen, failText] {
            screen->showNoticeView(failText);
            screen->stopLoading();
        });
}

QX_TradeDeleteConfirm::QX_TradeDeleteConfirm(QString title, QString destructiveTitle)
    : title_(std::move(title)), destructiveTitle_(std::move(destructiveTitle)) {}

QX_TradeDeleteConfirm::~QX_TradeDeleteConfirm() {
    // The dimming lives on the window, not in the list that asked.
    delete blackView_.data();
}

// Null before the first show() and again once the sheet is destroyed, because the guarded pointer
// clears itself.
AlertController *QX_TradeDeleteConfirm::actionSheet() const {
    return qobject_cast<AlertController *>(actionSheet_.data());
}

void QX_TradeDeleteConfirm::show(QWidget *from, std::function<void()> confirmed) {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    if (!blackView_) {
        blackView_ = new BlackView(window);
    }
    // Measured for each question, since the window may have changed size in between.
    blackView_->setGeometry(window->rect());
    blackView_->show();
    blackView_->raise();
    // A sheet goes with any of its buttons, so each confirmation gets a fresh one.
    auto *sheet = AlertController::alertControllerWithTitle(title_, QString(), AlertController::Style::ActionSheet);
    actionSheet_ = sheet;
    // The callbacks capture this pointer and not the confirmation object, which may be gone before
    // the sheet; its destructor deletes the dimming, and the tests below then find null.
    QPointer<QWidget> dimming = blackView_;
    sheet->addAction(destructiveTitle_, AlertController::ActionStyle::Destructive,
                     [dimming, confirmed = std::move(confirmed)] {
                         if (dimming) {
                             dimming->hide();
                         }
                         if (confirmed) {
                             confirmed();
                         }
                     });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [dimming] {
        if (dimming) {
            dimming->hide();
        }
    });
    // A sheet that goes with its screen takes the dimming along.
    QObject::connect(sheet, &QObject::destroyed, blackView_, [dimming] {
        if (dimming) {
            dimming->hide();
        }
    });
    sheet->presentFrom(from);
}
