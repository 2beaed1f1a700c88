#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>
#include <functional>
#include <memory>

class QX_PersonalServers;
class TableView;

// Base of the profile's screens (personal page, signature, basic information, residence
// chooser, the honours list and editor, feedback): each owns one personal service made on first
// use, sends as the session's user, shows the loading view around its requests and hides the tab
// bar whenever it comes into view.
class QX_ProfileScreen : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_ProfileScreen(QWidget *parent = nullptr);
    ~QX_ProfileScreen() override;

    [[nodiscard]] QX_PersonalServers *perServers();

protected:
    void viewWillAppear(bool animated) override;

    // The session's user id ("" when nobody is signed in).
    [[nodiscard]] QString sessionUserId() const;
    // A save's success: the loading view stops, `announce` tells the other screens (its
    // notifications, in their order) and the screen closes. Nothing when the screen is gone.
    [[nodiscard]] std::function<void(const QString &)> savedThenClose(std::function<void()> announce);
    // A request's failure: the loading view stops and the notice shows the text.
    [[nodiscard]] std::function<void(const QString &)> failedWithNotice();
    // A list's load that failed: as failedWithNotice, and the list says so where it has no rows
    // (listLoadEnded), a tap asking again.
    [[nodiscard]] std::function<void(const QString &)> listFailedWithNotice(TableView *list);

private:
    std::unique_ptr<QX_PersonalServers> perServers_;
};
