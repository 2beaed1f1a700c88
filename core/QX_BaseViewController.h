#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>

class AppDelegate;
class NoticeView;
class QLabel;
class QPushButton;
class QX_LoadStateView;
class TableView;

// The loading view every screen owns: it covers the whole screen, swallows taps under a black
// veil and animates the images "1.png" to "14.png" once a second.
class QX_CustomProgressView final : public LoadingView {
    Q_OBJECT
public:
    explicit QX_CustomProgressView(QWidget *parent = nullptr);

    // Shows the view over `host` (its current parent when null) and starts the animation.
    void startAnimation(QWidget *host = nullptr);
    void stopAnimation();
    // A fresh notice for 1.0 second, every call (two calls show two notices).
    void showNoticeView(const QString &text);
    void createNoticeView();
    void clicked() {}

    [[nodiscard]] NoticeView *viewNetError() const { return viewNetError_; }

private:
    QPointer<NoticeView> viewNetError_;
};

// Base of every full screen: grey page, its own navigation bar (title, back, cancel and done)
// across the top, the module base URLs of the module table as stored at the last login, a loading view
// and a 2-second error notice at the bottom of the key window.
//
// Loading builds the base's part, then runs the screen's hooks configureNavigation(),
// layoutSubviews() and dataRequest(), in this order. A screen overrides the hooks it needs; one
// that also overrides viewDidLoad calls the base first, so its own work follows the hooks.
class QX_BaseViewController : public ViewController, public GestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit QX_BaseViewController(QWidget *parent = nullptr);
    ~QX_BaseViewController() override;

    // The hooks each screen fills: title and bar buttons, then its views, then its first requests.
    virtual void configureNavigation() {}
    virtual void layoutSubviews() {}
    virtual void dataRequest() {}

    virtual void backClick();
    void blackBtClick() {}

    // The bar's right button as the menu button: the picture "menu", 25 points square at the
    // right edge; a tap runs `action`. A screen that sets its bar up again each time it appears
    // may call this again: the last action is the one a tap runs, once.
    void showMenuButton(const std::function<void()> &action);

    // Shows `text` for 2 seconds at the bottom of the key window; a text that arrives while the
    // notice is visible is dropped, and so is one of a screen that is not in front (covered by a
    // pushed or presented screen, or in a tab not chosen).
    void showNoticeView(const QString &text);
    // What a notice says of a change the server took: its success text, or, when the phone could
    // not keep the change (a full disk), that text with "，但未能保存到本机" in place of its closing
    // mark ("删除好友成功！" becomes "删除好友成功，但未能保存到本机").
    [[nodiscard]] static QString takenText(const QString &successText, bool kept);

    // The area under the navigation bar that a screen's own views fill: the whole width, from the
    // bar's foot to the bottom of the main screen ((0, 64, 375, 603) on a 375 x 667 screen).
    [[nodiscard]] static QRect contentRect();

    // Shows the loading view over this whole screen (bar included), swallowing taps, until
    // stopLoading(); both may be called again, and before the screen has loaded they do nothing.
    void startLoading();
    void stopLoading();

    // Pushes `screen` on this screen's navigation stack; without one it cannot be shown and is
    // deleted.
    void pushController(ViewController *screen);

    // A load of the list `list` of this screen came (`failed` false: whatever rows it brings show)
    // or failed: the rows shown stay, and a list without any says it failed in their place, a tap
    // on which runs `retry` (dataRequest() when none is given). Call it before the rows are set.
    void listLoadEnded(TableView *list, bool failed, std::function<void()> retry = {});
    // A page's load state over `area` of this screen (the content area by default), in the page's
    // colour, showing its loading sign: the screen's content has not come yet.
    [[nodiscard]] QX_LoadStateView *makePageState(QRect area = contentRect());

    [[nodiscard]] QX_CustomProgressView *viewDataLoading() const { return viewDataLoading_; }
    void setViewDataLoading(QX_CustomProgressView *view) { viewDataLoading_ = view; }
    [[nodiscard]] NoticeView *viewNetError() const { return viewNetError_; }
    void setViewNetError(NoticeView *notice) { viewNetError_ = notice; }
    [[nodiscard]] AppDelegate *appDelegate() const;

    // Whether this screen closes, with every screen over it, when the user's place in the
    // messaging group `imGroupId` ends for `reason` (an EMGroupLeaveReason): a screen over it that
    // would close for the same cause leaves the closing and its words to this one. None does by
    // default.
    [[nodiscard]] virtual bool closesForEndedCircle(const QString &imGroupId, int reason) const;

    // Refuses the gesture while this screen holds exactly one child controller or while the
    // one-day schedule list is on top of the stack.
    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;

    // Configuration from a dictionary (app routes): keys naming a declared property of the
    // screen set it; any other key is skipped.
    void setValuesForKeysWithDictionary(const QVariantMap &values);
    virtual void setValueForUndefinedKey(const QString &key, const QVariant &value);

    // Size of the main screen (the window's size as the app started).
    [[nodiscard]] static QSize screenSize();

protected:
    void viewDidLoad() override;

    QWidget *navView = nullptr;
    QLabel *titleLab = nullptr;
    QPushButton *backBgBtn = nullptr;
    QPushButton *cancelBtn = nullptr;
    QPushButton *buttonDone = nullptr;

public:
    QString ipLoginAddress;
    QString ipRunAddress;
    QString ipMineAddress;
    QString ipActivityAddress;
    QString ipTradeAddress;
    QString ipChatAddress;
    QString ipJobAddress;
    QString ipTrainAddress;
    QString ipCooperateAddress;
    QString ipShareAddress;
    QString ipCommonAddress;
    QString ipVellicordAddress;

private:
    void readModuleAddresses();

    QPointer<QX_CustomProgressView> viewDataLoading_;
    QPointer<NoticeView> viewNetError_;
    std::function<void()> menuAction_;
};

// Places a phone call for the contact buttons of the detail screens.
class QX_MakeCallManger final {
public:
    // What a contact button says when the record holds no number it can dial.
    static constexpr const char *kNoNumberNotice = "暂无联系电话";

    // The number dialled for a telephone text of the server: its digits, after a "+" when the
    // text starts with one ("(029)8888-1234" dials 02988881234); of a number with an extension
    // ("029-88881234转8001", "ext", "x", "#", ",") the main number. Empty for a text that is no
    // telephone number: one with no digit, or with anything but digits, blanks, "+", "-", "(",
    // ")" and "." (full-width forms count as their plain ones).
    [[nodiscard]] static QString dialledNumber(const QString &text);
    // Opens "telprompt:<number>" with the dialled number, so the user is asked before dialling;
    // a text that is no telephone number opens nothing (false).
    static bool makeCallNoticeToBack(const QString &number);
    // The same for a screen's contact button, which never stays silent: a text that is no
    // telephone number shows kNoNumberNotice on `screen`.
    static bool makeCallNoticeToBack(const QString &number, QX_BaseViewController *screen);
};

// Base of a few records and services; offers one text measure.
class QX_BaseEntity {
public:
    virtual ~QX_BaseEntity() = default;
    // Bounding box of `text` in the system font of `fontSize` within `width`, at most 1000 high.
    [[nodiscard]] static QRectF getStringRectWithString(const QString &text, int fontSize,
                                                        double width);
};
