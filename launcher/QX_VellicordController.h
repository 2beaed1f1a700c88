#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobEditMyResumeController.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

class QUrl;
class WebView;

// Host of the college web app (the launcher's fifth area button): the app's pages in a web view
// under a coloured status strip, the user's data handed to each page of the college module, and
// the page's two native functions, "call" (closes the host) and "openPage" (a chat, a circle chat
// or one of the tutor forms of the resume editor). A page of any other origin gets neither.
class QX_VellicordController final : public QX_BaseViewController, public QX_FindJobEditMyResumeControllerDelegate {
    Q_OBJECT
public:
    explicit QX_VellicordController(QWidget *parent = nullptr);
    ~QX_VellicordController() override;

    void layoutSubviews() override;

    [[nodiscard]] WebView *vellicordWebView() const { return vellicordWebView_; }
    [[nodiscard]] QWidget *naviView() const { return naviView_; }
    [[nodiscard]] QString jsonDic() const { return jsonDic_; }

    // The user's data for the page: six texts in one JSON line.
    [[nodiscard]] static QString userInfoJson(const QString &userId, const QString &cityCode, const QString &cityName);
    // What an "openPage" argument asks for, when it is a JSON object whose "type" is 1 to 3, whose
    // ids are decimal digits and whose "chatType" is known; nothing otherwise.
    struct OpenPage {
        int type = 0;
        int chatType = 0;
        QString accountId;
        QString realName;
        QString circleId;
        QString easemobGroupId;
        QString guideId;
    };
    [[nodiscard]] static std::optional<OpenPage> parseOpenPage(const QString &argument);
    // Whether `url` is a page of the college module at `base`.
    [[nodiscard]] static bool isCollegePage(const QUrl &url, const QString &base);

    void openPage(const QString &argument);
    void tearcherApplySuccess() override;
    void studentApplySuccess() override;

protected:
    void viewDidLoad() override;
    // While the host shows, the back swipe is off: the college app is left through its "call"
    // function or, offline or after a page failed to load, the back bar; it comes back on as the
    // host goes.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void checkNetworkStatus();
    void showBackBar();
    void webViewDidFinishLoad();
    void isFreshData(const QString &value);

    WebView *vellicordWebView_ = nullptr;
    QWidget *naviView_ = nullptr;
    QString jsonDic_;
};
