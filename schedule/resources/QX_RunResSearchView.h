#pragma once

#include <QWidget>

class QX_UISearchBarAndButtonView;

// The public-resource search header alone: the search field over the left three quarters, the
// "搜索" button from 78 % of the width.
class QX_RunResSearchView : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunResSearchView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QX_UISearchBarAndButtonView *searchBarView() const { return searchBarView_; }

private:
    QX_UISearchBarAndButtonView *searchBarView_ = nullptr;
};
