#include "me/profile/QX_ProfileScreen.h"

#include "core/AppDelegate.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <QPointer>

QX_ProfileScreen::QX_ProfileScreen(QWidget *parent) : QX_BaseViewController(parent) {}

QX_ProfileScreen::~QX_ProfileScreen() = default;

QX_PersonalServers *QX_ProfileScreen::perServers() {
    if (!perServers_) {
        perServers_ = std::make_unique<QX_PersonalServers>();
    }
    return perServers_.get();
}

void QX_ProfileScreen::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

QString QX_ProfileScreen::sessionUserId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

std::function<void(const QString &)> QX_ProfileScreen::savedThenClose(std::function<void()> announce) {
    QPointer<QX_ProfileScreen> self(this);
    return [self, announce = std::move(announce)](const QString &) {
        if (!self) {
            return;
        }
        self->stopLoading();
        if (announce) {
            announce();
        }
        if (NavigationController *nav = self->navigationController()) {
            nav->popViewController(true);
        }
    };
}

std::function<void(const QString &)> QX_ProfileScreen::failedWithNotice() {
    QPointer<QX_ProfileScreen> self(this);
    return [self](const QString &text) {
        if (self) {
            self->stopLoading();
            self->showNoticeView(text);
        }
    };
}

std::function<void(const QString &)> QX_ProfileScreen::listFailedWithNotice(TableView *list) {
    QPointer<QX_ProfileScreen> self(this);
    QPointer<TableView> table(list);
    return [self, table, notice = failedWithNotice()](const QString &text) {
        if (self) {
            self->listLoadEnded(table, true);
        }
        notice(text);
    };
}
