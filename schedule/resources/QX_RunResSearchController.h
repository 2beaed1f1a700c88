#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

class QX_RunResSearchView;

// A search entry for public resources: the field never takes the keyboard; touching it or "搜索"
// opens the keyword screen. No screen opens this one yet.
class QX_RunResSearchController final : public QX_BaseViewController, public QX_UISearchBarButtonViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunResSearchController(QWidget *parent = nullptr);

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] QX_RunResSearchView *searchView() const { return searchView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void searchBtnAction(QPushButton *button) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openKeywordScreen();

    QString eventId_;
    QX_RunResSearchView *searchView_ = nullptr;
};
