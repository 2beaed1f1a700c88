#pragma once

#include "circles/QX_EMTableView.h"
#include "im/QX_EMGroupEntity.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QX_SearchTapOverlay;

// Told of the circle list's search text and of its row taps by the list's type.
class QX_GroupListviewDelegate {
public:
    virtual ~QX_GroupListviewDelegate() = default;
    virtual void _searchBar(QLineEdit *searchBar, const QString &text) { Q_UNUSED(searchBar) Q_UNUSED(text) }
    // Type 0: open the circle.
    virtual void grouptableView(QX_EMTableView *tableView, const IndexPath &path, const QX_EMGroupEntity &circle) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(circle)
    }
    // Type 1: the circle was picked to be sent as a card.
    virtual void sendGroupCardtableView(QX_EMTableView *tableView, const IndexPath &path,
                                        const QX_EMGroupEntity &circle) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(circle)
    }
};

// The circle list's content: a search bar over the table of circles. While the search bar
// edits, a search tap-overlay over the table closes the keyboard when tapped.
class QX_GroupListview final : public QWidget, public QX_EMTableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSearchBarHeight = 44;

    QX_GroupListview(const QRect &frame, int vcTypes, QWidget *parent = nullptr);

    void setDelegate(QX_GroupListviewDelegate *delegate) { delegate_ = delegate; }
    void setSubViewMessageWithDataArray(const QList<QX_EMGroupEntity> &circles);
    void keyboardWasShowns(int keyboardHeight);
    void keyboardWillBeHiddens();
    // Empties the search text without a search and closes the keyboard.
    void clearSearch();

    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] QX_EMTableView *listTableView() const { return listTableView_; }
    // The search tap-overlay while the search bar edits (null otherwise).
    [[nodiscard]] QWidget *board() const;

    void _tableViewDidSelectRowAtIndexPathWithGroupEntity(QX_EMTableView *tableView, const IndexPath &path,
                                                          const QX_EMGroupEntity &circle) override;

private:
    int vcTypes_ = 0;
    QLineEdit *searchBar_ = nullptr;
    QX_EMTableView *listTableView_ = nullptr;
    QX_SearchTapOverlay *board_ = nullptr;
    WeakDelegate<QX_GroupListviewDelegate> delegate_;
};
