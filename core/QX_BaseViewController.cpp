/*
 * Builds the frame that full screens share and offers dialling and text measuring beside it.
 * Loading a screen reads its module addresses, makes the bar, the loading view and the notice, and
 * then runs the screen's hooks, which can therefore use all of these. The loading view and the
 * notice move between parents while they are in use, so weak pointers track them and the screen
 * deletes them itself. Dialling first reduces a text to a plain number, and a text that yields
 * none opens nothing.
 */
#include "core/QX_BaseViewController.h"

#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/TextMeasure.h"
#include "uikit/UITableView_EmptyData.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace {
const QColor kBaseNavColor(52, 141, 254);
const QColor kBasePageColor(237, 236, 243);
constexpr double kNoticeSeconds = 2.0;
constexpr double kLoadingNoticeSeconds = 1.0;

// The module fields and the module keys that fill them.
struct ModuleField {
    // A pointer to member, so that readModuleAddresses() can fill the named fields of any screen
    // in one loop.
    QString QX_BaseViewController::*field;
    const char *key;
};
// A new module address needs a public QString field and a row here, since a field without a row
// stays unfilled. ipLoginAddress has no row because viewDidLoad() takes it from the deployment
// configuration.
const ModuleField kModuleFields[] = {
    {&QX_BaseViewController::ipRunAddress, "lomira-schedule-mobile2"},
    {&QX_BaseViewController::ipMineAddress, "lomira-personal-mobile2"},
    {&QX_BaseViewController::ipActivityAddress, "lomira-calendar-mobile2"},
    {&QX_BaseViewController::ipTradeAddress, "lomira-trade-mobile2"},
    {&QX_BaseViewController::ipChatAddress, "lomira-chat-mobile2"},
    {&QX_BaseViewController::ipJobAddress, "lomira-hr-mobile2"},
    {&QX_BaseViewController::ipTrainAddress, "lomira-train-mobile2"},
    {&QX_BaseViewController::ipCooperateAddress, "lomira-cooperation-mobile2"},
    {&QX_BaseViewController::ipShareAddress, "lomira-share-mobile2"},
    {&QX_BaseViewController::ipCommonAddress, "lomira-file-common"},
    {&QX_BaseViewController::ipVellicordAddress, "lomira-vellicord-homepage"},
};

// Whether `screen` is the one the user sees: the top of every navigation stack and the chosen
// tab of every tab bar it sits in, with nothing presented over it full screen. A screen covered
// by another (a list under the detail it opened) must not show its notices over the front one's.
bool baseScreenInFront(const ViewController *screen) {
    // Climbs from the screen to its outermost parent and tests each container against its direct
    // child, not against `screen`. For a screen in a navigation stack inside a tab bar, the screen
    // must be the stack's top, and then the stack must be the chosen tab.
    for (const ViewController *inner = screen; inner;) {
        const ViewController *outer = inner->parentViewController();
        if (const auto *nav = qobject_cast<const NavigationController *>(outer);
            nav && nav->topViewController() != inner) {
            return false;
        }
        if (const auto *tabs = qobject_cast<const TabBarController *>(outer);
            tabs && tabs->selectedViewController() != inner) {
            return false;
        }
        inner = outer;
    }
    const ViewController *presented = screen->presentedViewController();
    // Only a full-screen presentation counts as covering; under any other style the screen may
    // still show its notices.
    return !presented || presented->modalPresentationStyle() != ViewController::ModalPresentationStyle::FullScreen;
}

QFont baseSystemFont(int pixelSize) {
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pixelSize);
    return font;
}

// The notice has no parent yet and gets its host when it is shown. It lets mouse events through,
// so controls beneath it still take taps.
NoticeView *makeBaseNotice() {
    auto *notice = new NoticeView;
    notice->setStyle(NoticeView::Style::Light);
    notice->setBottomMargin(20);
    notice->setText(QStringLiteral("网络出错了"));
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    return notice;
}

QWidget *baseKeyWindow() {
    return Application::shared().keyWindow();
}
}  // namespace

// ---- QX_CustomProgressView -------------------------------------------------------------------

QX_CustomProgressView::QX_CustomProgressView(QWidget *parent) : LoadingView(parent) {
    // The frame given is ignored: the view covers the main screen.
    setGeometry(QRect(QPoint(0, 0), QX_BaseViewController::screenSize()));
    QList<QPixmap> frames;
    for (int i = 1; i <= 14; ++i) {
        frames << Images::named(QString::number(i) + ".png");
    }
    // Fourteen frames in 1000 ms give each about 71 ms.
    setAnimationImages(frames, 1000);
}

void QX_CustomProgressView::startAnimation(QWidget *host) {
    LoadingView::startAnimation(host);
}

void QX_CustomProgressView::stopAnimation() {
    // The view ends up without a parent, so the next start has to name a host again, as
    // startLoading() does by passing the screen.
    LoadingView::stopAnimation();
    // Removed from its superview; whoever created it still owns it.
    setParent(nullptr);
}

void QX_CustomProgressView::createNoticeView() {
    viewNetError_ = makeBaseNotice();
    // Each notice deletes itself once hidden, which clears the weak pointer. A second call may
    // therefore point it at a new notice while the earlier one is still running out its second.
    viewNetError_->setDeleteOnHide(true);
}

void QX_CustomProgressView::showNoticeView(const QString &text) {
    createNoticeView();
    viewNetError_->setText(text);
    if (QWidget *host = baseKeyWindow()) {
        viewNetError_->showIn(host, kLoadingNoticeSeconds);
    } else {
        // A notice that is never shown is never hidden either, so deleteOnHide would not free it.
        delete viewNetError_;
    }
}

// ---- QX_BaseViewController -------------------------------------------------------------------

QX_BaseViewController::QX_BaseViewController(QWidget *parent) : ViewController(parent) {}

QX_BaseViewController::~QX_BaseViewController() {
    // The notice lives in the key window while shown; it belongs to this screen.
    delete viewNetError_;
    // After stopAnimation() the view has no parent, so Qt's deletion of children would not reach
    // it. If it is already gone, the weak pointer is null and the delete does nothing.
    delete viewDataLoading_;
}

QSize QX_BaseViewController::screenSize() { return Screen::mainSize(); }

QRect QX_BaseViewController::contentRect() {
    const QSize screen = screenSize();
    const int top = UIView_Common::kNavigationBarHeight;
    return QRect(0, top, screen.width(), screen.height() - top);
}

void QX_BaseViewController::startLoading() {
    if (viewDataLoading_) {
        viewDataLoading_->startAnimation(this);
    }
}

void QX_BaseViewController::stopLoading() {
    if (viewDataLoading_) {
        viewDataLoading_->stopAnimation();
    }
}

AppDelegate *QX_BaseViewController::appDelegate() const {
    return AppDelegate::shared();
}

void QX_BaseViewController::viewDidLoad() {
    const int width = screenSize().width();
    // Without this a child widget does not paint its palette's window colour, and the page colour
    // set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBasePageColor);
    setPalette(pal);

    // The addresses are read before the hooks run at the end, so dataRequest() can already build
    // its URLs from them.
    ipLoginAddress = DeploymentConfig::value(DeploymentConfig::kEntryBaseUrl);
    readModuleAddresses();

    if (NavigationController *nav = navigationController()) {
        // Each screen draws its own bar in navView, so the stack's bar would be a second one above
        // it.
        nav->setNavigationBarHidden(true);
    }

    navView = new QWidget(this);
    navView->setObjectName("navView");
    navView->setGeometry(0, 0, width, UIView_Common::kNavigationBarHeight);
    navView->setAutoFillBackground(true);
    QPalette navPal = navView->palette();
    navPal.setColor(QPalette::Window, kBaseNavColor);
    navView->setPalette(navPal);

    titleLab = new QLabel(navView);
    titleLab->setObjectName("titleLab");
    titleLab->setFont(baseSystemFont(18));
    titleLab->setGeometry(QX_KitScreen::lineFrame(QRectF(50, 30, width - 100, 20), titleLab->font()));
    titleLab->setAlignment(Qt::AlignCenter);
    titleLab->setStyleSheet("color: white; background: transparent;");

    backBgBtn = new QPushButton(navView);
    backBgBtn->setObjectName("backBgBtn");
    backBgBtn->setGeometry(0, 20, 44, 44);
    backBgBtn->setFlat(true);
    backBgBtn->setStyleSheet("QPushButton { border: none; background: transparent; }");
    // Image insets top 9.5, left 15, bottom 9.5, right 5 leave a 24 x 25 image area.
    const QPixmap back = Images::named("backBt");
    backBgBtn->setIcon(QIcon(back));
    backBgBtn->setIconSize(QSize(24, 25));
    // Margins are whole pixels, so the two insets of 9.5 become 9 and 10; together they still take
    // 19 of the 44 and leave 25 for the icon.
    backBgBtn->setContentsMargins(15, 9, 5, 10);
    // The lambda calls the virtual backClick(), so a screen that overrides it changes the back and
    // the cancel button together.
    connect(backBgBtn, &QPushButton::clicked, this, [this] { backClick(); });

    cancelBtn = new QPushButton(QStringLiteral("取消"), navView);
    cancelBtn->setObjectName("cancelBtn");
    cancelBtn->setGeometry(0, 25, 45, 30);
    cancelBtn->setFont(baseSystemFont(16));
    cancelBtn->setStyleSheet(
        "QPushButton { border: none; background: transparent; color: white; padding-left: 10px; }");
    // It starts hidden because it lies over the same corner as backBgBtn; a screen that shows it
    // has both buttons there unless it hides the other.
    cancelBtn->hide();
    connect(cancelBtn, &QPushButton::clicked, this, [this] { backClick(); });

    // The button has no text and no action of its own: a tap does nothing until the screen
    // connects it or calls showMenuButton().
    buttonDone = new QPushButton(navView);
    buttonDone->setObjectName("buttonDone");
    buttonDone->setGeometry(width - 55, 25, 45, 30);
    buttonDone->setFont(baseSystemFont(16));
    buttonDone->setStyleSheet(
        "QPushButton { border: none; background: transparent; color: white; text-align: right; }");

    // Neither this view nor the notice gets a parent here: startLoading() puts the one over this
    // screen, and showNoticeView() puts the other in the key window.
    viewDataLoading_ = new QX_CustomProgressView;
    viewDataLoading_->hide();
    viewNetError_ = makeBaseNotice();

    configureNavigation();
    layoutSubviews();
    dataRequest();
}

void QX_BaseViewController::readModuleAddresses() {
    const auto table = QX_ModuleTable::read();
    if (!table || table->isEmpty()) {
        // Without a stored table the fields keep what they hold, which is empty text on a newly
        // made screen.
        return;
    }
    for (const ModuleField &entry : kModuleFields) {
        this->*entry.field = table->value(QString::fromLatin1(entry.key));
    }
}

void QX_BaseViewController::showMenuButton(const std::function<void()> &action) {
    const int width = screenSize().width();
    buttonDone->setText(QString());
    // On a width of 375 the picture runs from 340 to 365, the same right edge as the text button
    // it replaces (320 + 45).
    buttonDone->setGeometry(QX_KitScreen::pixelFrame(QRectF(width - 35, 29.5, 25, 25)));
    buttonDone->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("menu"))));
    buttonDone->setIconSize(QSize(25, 25));
    buttonDone->setToolTip(QStringLiteral("菜单"));
    buttonDone->show();
    // A menuAction_ already set means an earlier call connected the button. This must be read
    // before the assignment below; otherwise the button would look connected on the first call and
    // never react. The connected lambda reads menuAction_ at the time of the tap, so replacing the
    // action is enough and one tap runs it once.
    const bool connected = bool(menuAction_);
    menuAction_ = action;
    if (!connected) {
        connect(buttonDone, &QPushButton::clicked, this, [this] {
            if (menuAction_) {
                menuAction_();
            }
        });
    }
}

void QX_BaseViewController::backClick() {
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}

void QX_BaseViewController::pushController(ViewController *screen) {
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(screen, true);
    } else {
        // The caller gives the screen away in either case, so it must not rely on the pointer
        // after this call.
        delete screen;
    }
}

void QX_BaseViewController::listLoadEnded(TableView *list, bool failed, std::function<void()> retry) {
    // The default is filled in only for a failure; after a success an empty `retry` is passed on
    // as it is.
    if (failed && !retry) {
        // The failure is the list's, which this screen holds: a tap on it finds the screen here.
        retry = [this] { dataRequest(); };
    }
    UITableView_EmptyData::setLoadFailed(list, failed, std::move(retry));
}

QX_LoadStateView *QX_BaseViewController::makePageState(QRect area) {
    auto *state = new QX_LoadStateView(area, kBasePageColor, this);
    state->showLoading();
    return state;
}

QString QX_BaseViewController::takenText(const QString &successText, bool kept) {
    if (kept) {
        return successText;
    }
    QString text = successText;
    // Strips every closing mark, not just the last: "保存成功！！" loses both before the addition
    // follows. The empty test comes first because back() needs at least one character.
    while (!text.isEmpty() && QStringLiteral("!！。.").contains(text.back())) {
        text.chop(1);
    }
    return text + QStringLiteral("，但未能保存到本机");
}

void QX_BaseViewController::showNoticeView(const QString &text) {
    // The notice is null before the screen has loaded, or when a window that held it was
    // destroyed. This one notice is reused for each text, so a text arriving while it shows is
    // dropped rather than queued.
    if (!viewNetError_ || viewNetError_->isShowing() || !baseScreenInFront(this)) {
        return;
    }
    QWidget *host = baseKeyWindow();
    if (!host) {
        return;
    }
    viewNetError_->setText(text);
    viewNetError_->showIn(host, kNoticeSeconds);
}

bool QX_BaseViewController::closesForEndedCircle(const QString &imGroupId, int reason) const {
    Q_UNUSED(imGroupId)
    Q_UNUSED(reason)
    return false;
}

bool QX_BaseViewController::gestureRecognizerShouldBegin(GestureRecognizer *recognizer) {
    Q_UNUSED(recognizer)
    if (childViewControllers().size() == 1) {
        return false;
    }
    if (NavigationController *nav = navigationController()) {
        ViewController *top = nav->topViewController();
        // Comparing the class name spares this base an include of that screen, but the compiler
        // cannot check it: if the class is renamed, this text must change too.
        if (top && qstrcmp(top->metaObject()->className(), "QX_RunDayController") == 0) {
            return false;
        }
    }
    return true;
}

void QX_BaseViewController::setValuesForKeysWithDictionary(const QVariantMap &values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // setProperty() with an undeclared name would quietly add a dynamic property, so
        // undeclared keys are sorted out first. metaObject() is virtual, so properties of the
        // derived screen are found, as are those inherited from Qt's own classes. For a route the
        // keys have already passed QX_AppRouteTable::acceptsParameters().
        if (metaObject()->indexOfProperty(name.constData()) >= 0) {
            setProperty(name.constData(), it.value());
        } else {
            setValueForUndefinedKey(it.key(), it.value());
        }
    }
}

void QX_BaseViewController::setValueForUndefinedKey(const QString &key, const QVariant &value) {
    Q_UNUSED(key)
    Q_UNUSED(value)
}

// ---- QX_MakeCallManger -----------------------------------------------------------------------

QString QX_MakeCallManger::dialledNumber(const QString &text) {
    // Compatibility folding turns full-width digits and marks ("０２９－８８８８") into plain ones.
    QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    // An extension after the main number ("029-88881234转8001", "… ext. 8001") is dialled by hand
    // once the main number answers: the main number is what is dialled.
    static const QRegularExpression extension(QStringLiteral("^(.*[0-9])\\s*(?:转|分机|ext\\.?|x|#|,)\\s*[0-9]+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The captured part must end in a digit and only digits may follow the mark, so
    // "029-88881234转8001" leaves "029-88881234". With two extensions, as in "1234转56转78", only the
    // last is cut; the mark left inside then fails the test below and the result is empty.
    if (const QRegularExpressionMatch match = extension.match(plain); match.hasMatch()) {
        plain = match.captured(1);
    }
    // A "+" may stand only at the very start, so "(+86)29" is refused, as is "029/8888" for its
    // slash. At least one digit is required, so a lone "-" is no number.
    static const QRegularExpression telephone(QStringLiteral("^\\+?[0-9 ()\\-.]*[0-9][0-9 ()\\-.]*$"));
    if (!telephone.match(plain).hasMatch()) {
        return {};
    }
    // The sign is noted before the loop because the loop keeps digits only: "+86 (29) 8888-1234"
    // becomes "+862988881234". Trimming above made sure that a leading blank cannot hide the sign.
    QString dialled = plain.startsWith(QLatin1Char('+')) ? QStringLiteral("+") : QString();
    for (const QChar c : plain) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            dialled += c;
        }
    }
    return dialled;
}

bool QX_MakeCallManger::makeCallNoticeToBack(const QString &number) {
    const QString dialled = dialledNumber(number);
    if (dialled.isEmpty()) {
        return false;
    }
    // The number travels as the URL's path ("telprompt:<number>"): a URL host cannot hold "+".
    const QUrl url(QStringLiteral("telprompt:") + QString::fromLatin1(QUrl::toPercentEncoding(dialled, "+")),
                   QUrl::StrictMode);
    return url.isValid() && Application::shared().openURL(url);
}

bool QX_MakeCallManger::makeCallNoticeToBack(const QString &number, QX_BaseViewController *screen) {
    // The number is worked out here only to decide on the notice; the other overload works it out
    // again from the same text. A null screen skips the notice but still returns false.
    if (dialledNumber(number).isEmpty()) {
        if (screen) {
            screen->showNoticeView(QString::fromUtf8(kNoNumberNotice));
        }
        return false;
    }
    return makeCallNoticeToBack(number);
}

// ---- QX_BaseEntity ---------------------------------------------------------------------------

QRectF QX_BaseEntity::getStringRectWithString(const QString &text, int fontSize, double width) {
    const QSizeF size = TextMeasure::boundingSize(text, TextMeasure::systemFont(fontSize), QSizeF(width, 1000),
                                                  TextMeasure::UsesLineFragmentOrigin);
    // The width is the measured one, not the width offered, and a height of 1200 would come back
    // as 1000.
    return QRectF(QPointF(0, 0), QSizeF(size.width(), qMin(size.height(), 1000.0)));
}
