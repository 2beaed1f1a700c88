/*
 * Pins down when a screen's hooks run during loading. A test screen logs each hook and its own
 * load step, and notes whether the base had built its bar by then. The test shows it, compares the
 * log, then covers and uncovers it.
 */
#include "core/QX_BaseViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Ui.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Records when its hooks run and what the base had built by then.
class HookOrderScreen final : public QX_BaseViewController {
public:
    QStringList log;

    void configureNavigation() override {
        log << QStringLiteral("configureNavigation");
        // Uses the label without a check, as a real screen would: it must exist before this hook
        // runs.
        titleLab->setText(QStringLiteral("钩子"));
        barWasBuilt = navView && buttonDone && viewDataLoading();
    }
    void layoutSubviews() override { log << QStringLiteral("layoutSubviews"); }
    void dataRequest() override { log << QStringLiteral("dataRequest"); }

    bool barWasBuilt = false;

protected:
    void viewDidLoad() override {
        // The hooks run inside this base call, which is why the screen's own entry comes last in
        // the log.
        QX_BaseViewController::viewDidLoad();
        log << QStringLiteral("own load");
    }
};
}  // namespace

TEST(BaseScreenHooks, LoadingRunsTheHooksOnceInOrderAfterTheBaseAndBeforeTheScreensOwnWork) {
    Window window;
    window.makeKeyAndVisible();
    auto *screen = new HookOrderScreen;
    auto *nav = new NavigationController(screen);
    window.setRootViewController(nav);
    ui::processEvents();
    EXPECT_EQ(screen->log, (QStringList{"configureNavigation", "layoutSubviews", "dataRequest", "own load"}));
    EXPECT_TRUE(screen->barWasBuilt);
    EXPECT_TRUE(ui::visibleTexts().contains("钩子"));

    // Covered and shown again: no second load.
    nav->pushViewController(new HookOrderScreen, false);
    ui::processEvents();
    nav->popViewController(false);
    ui::processEvents();
    // Four entries are one full load; a repeated hook would add more.
    EXPECT_EQ(screen->log.size(), 4);
}
