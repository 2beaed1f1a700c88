#pragma once

#include "messages/QX_NotifyMsgEntity.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

class QX_IndexPathButton;

// What the request inbox hears from its list.
class QX_NotifyMsgViewDelegate {
public:
    virtual ~QX_NotifyMsgViewDelegate() = default;
    // A row was tapped; `kind` is the list's kind (0, the requests).
    virtual void _didSelectRowAtIndexPath(const IndexPath &path, int kind) { Q_UNUSED(path) Q_UNUSED(kind) }
    // The agree button of a pending row; it carries the row's index path.
    virtual void notiMsgViewAgreeButtonClicked(QX_IndexPathButton *button) { Q_UNUSED(button) }
    // A row's "删除" swipe action was chosen.
    virtual void notiMsgViewDeleteWithTableView(TableView *tableView, const IndexPath &path,
                                                const QList<QX_NotifyMsgEntity> &records) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(records)
    }
};

// The inbox's list: one row per request in reply order, each with its state button and a "删除"
// swipe action.
//
// The records are one list shared with the screen: what the screen removes is gone from the rows.
class QX_NotifyMsgView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using Records = std::shared_ptr<QList<QX_NotifyMsgEntity>>;

    QX_NotifyMsgView(const QRect &frame, Records records, QWidget *parent = nullptr);

    void setDelegate(QX_NotifyMsgViewDelegate *delegate) { delegate_ = delegate; }
    void setTagNum(int tagNum) { tagNum_ = tagNum; }
    [[nodiscard]] int tagNum() const { return tagNum_; }

    // Takes the ids and the records of a load and shows them.
    void renovateDataView(const QStringList &messageIds, const QList<QX_NotifyMsgEntity> &records);

    [[nodiscard]] TableView *tableView() const { return tableView_; }
    [[nodiscard]] const QStringList &messageIds() const { return messageIds_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    void commitEditingStyle(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void agreeBtnClicked(QX_IndexPathButton *button);

    TableView *tableView_ = nullptr;
    Records records_;
    QStringList messageIds_;
    QX_NotifyMsgViewDelegate *delegate_ = nullptr;
    int tagNum_ = 0;
};
