#pragma once

// The status timeline and its editors in tests: the me fixture (user 25 "林晓", the personal
// module on the loopback server, the shipped reference database) with the notifications the
// screens post recorded in order, and helpers to open, fill and save the editors.

#include "MeFixture.h"
#include "ReplyGate.h"

#include "core/QX_BaseViewController.h"
#include "me/status/QX_StatesFormView.h"
#include "platform/ui/AlertController.h"
#include "uikit/QX_FieldButton.h"

#include <QJsonArray>
#include <QLineEdit>

namespace statustest {

using namespace metest;

// The notifications a saved status posts, in their order.
inline const QStringList kSavedStatus{"queryStatesList", "editRefresh", "UpdataConfidentState", "queryPersonalInfo"};

class StatusTest : public MeTest {
public:
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        MeTest::TearDown();
    }

protected:
    // Records the notifications the screens post, in order, from now on.
    void observe(const QStringList &names = {"queryStatesList", "editRefresh", "UpdataConfidentState",
                                             "queryPersonalInfo", "queryWorkExperienceList"}) {
        for (const QString &name : names) {
            NotificationCenter::defaultCenter().addObserver(&observer_, name,
                                                            [this, name](const auto &) { posted_ << name; });
        }
    }

    // Shows a plain root screen with `screen` pushed over it, loaded.
    template <class Screen>
    Screen *open(Screen *screen) {
        if (!window_) {
            show(new ViewController);
        }
        nav_->pushViewController(screen, false);
        ui::spin();
        waitUntilLoaded(screen);
        return screen;
    }

    static void waitUntilLoaded(QX_BaseViewController *screen) {
        ui::waitFor([screen] { return !screen->viewDataLoading() || !screen->viewDataLoading()->isAnimating(); },
                    5000, "loading view hidden");
        ui::spin();
    }

    static void typeInto(QX_StatesFormView *form, int tag, const QString &text) {
        QLineEdit *field = form->row(tag)->rightTf();
        field->clear();
        ASSERT_TRUE(ui::type(field, text));
    }

    [[nodiscard]] QStringList lastForm(const QString &endpoint) const {
        const auto requests = sent(endpoint);
        return requests.isEmpty() ? QStringList() : formOf(requests.last());
    }

    // Taps the bar's "保存" of the screen on top.
    static bool tapSave() { return ui::tap(QStringLiteral("保存")); }

    // The alert showing now: its title, message and buttons.
    static QString alertText() {
        const ui::AlertInfo info = ui::readAlert();
        return info.title + "|" + info.message + "|" + info.actions.join(",");
    }

    // An answer that refuses a change of a record that is not the signed-in user's: the test
    // server stands in for the server's check of the certificate against "userId".
    static LoopbackServer::Handler ownedBy(const QString &cert, const QJsonObject &reply) {
        return [cert, reply](const TestServer::Request &request) {
            if (QString::fromUtf8(request.header("cert")) != cert) {
                return jsonReply(refused(QStringLiteral("无权操作")));
            }
            return jsonReply(reply);
        };
    }

    QObject observer_;
    QStringList posted_;
};

}  // namespace statustest
