#include "LoadFailure.h"

#include "TextFit.h"

#include "platform/ui/TableView.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ui {

namespace {

// The button when it is visible and draws `text` whole inside its window; null with the reason
// added otherwise.
QAbstractButton *shownWhole(QAbstractButton *button, const QString &text, const char *what) {
    if (!button) {
        ADD_FAILURE() << what << ": no failure shown";
        return nullptr;
    }
    if (!button->isVisible()) {
        ADD_FAILURE() << what << ": the failure is hidden";
        return nullptr;
    }
    const QString drawn = drawnText(button);
    if (drawn != text) {
        ADD_FAILURE() << what << ": draws \"" << drawn.toStdString() << "\", not \"" << text.toStdString() << "\"";
        return nullptr;
    }
    if (const QStringList problems = textFitProblems(button); !problems.isEmpty()) {
        ADD_FAILURE() << what << ": " << problems.join(QLatin1Char('\n')).toStdString();
        return nullptr;
    }
    return button;
}

}  // namespace

QList<FailedReply> failedReplies() {
    return {
        {"HTTP 500", "{}", 500, false},
        {"refused", R"({"status":0,"msg":"不允许"})", 200, true},
        {"no JSON object", "[1,2]", 200, false},
    };
}

QAbstractButton *shownListFailure(TableView *table, const QString &text) {
    if (!table) {
        ADD_FAILURE() << "no list";
        return nullptr;
    }
    if (const QLabel *message = UITableView_EmptyData::backgroundView(table); message && message->isVisible()) {
        ADD_FAILURE() << "the list says \"" << message->text().toStdString() << "\" beside its failure";
        return nullptr;
    }
    return shownWhole(UITableView_EmptyData::failureView(table), text, "the list");
}

QAbstractButton *shownPageFailure(QX_LoadStateView *state) {
    if (!state) {
        ADD_FAILURE() << "no load state on the page";
        return nullptr;
    }
    if (state->state() != QX_LoadStateView::State::Failed) {
        ADD_FAILURE() << "the page is not in its failed state";
        return nullptr;
    }
    return shownWhole(state->retryButton(), QStringLiteral("加载失败，点击重试"), "the page");
}

}  // namespace ui
