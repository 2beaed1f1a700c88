#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

class QX_IndexPathSwitch;

// A row of the privacy settings: its title, and a switch for the first three rows.
class QX_ChatSetTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "chatSetCell"

    explicit QX_ChatSetTableViewCell(QWidget *parent = nullptr);

    [[nodiscard]] QX_IndexPathSwitch *indexSwitch() const { return indexSwitch_; }

private:
    QX_IndexPathSwitch *indexSwitch_ = nullptr;
};

class QX_SetViewDelegate {
public:
    virtual ~QX_SetViewDelegate() = default;
    virtual void setMessageActionWithURLString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                               int row, bool on) = 0;
    virtual void blackButtonClick() = 0;
};

// The four rows of the messaging privacy settings: new-message notices, verification for friend
// requests, messages from strangers (each a switch showing the stored "setMessage"), and the way
// to the black list.
//
// A change sends all three values as the switches show them. While no answer of the server was
// ever stored the switches cannot be moved: what they would send for the other two settings is
// not known.
class QX_SetView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static const QStringList kTitles;  // the four row titles
    static const QStringList kKeys;    // "newMessage", "textingMsg", "unfamiliarMsg"

    QX_SetView(const QRect &frame, const QString &ipChatAddress, const QString &userId, QWidget *parent = nullptr);

    void setDelegate(QX_SetViewDelegate *delegate) { delegate_ = delegate; }
    // Shows the stored values again.
    void renovateView();
    // Puts the switch of `row` back to `on` (a change the server did not take).
    void setSwitchOn(int row, bool on);

    [[nodiscard]] TableView *myTableView() const { return myTableView_; }
    [[nodiscard]] QX_IndexPathSwitch *switchOfRow(int row) const;
    [[nodiscard]] const QString &userId() const { return userId_; }
    [[nodiscard]] const QString &ipChatAddress() const { return ipChatAddress_; }

    // TableViewDataSource / TableViewDelegate
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void swtClick(QX_IndexPathSwitch *sender);

    WeakDelegate<QX_SetViewDelegate> delegate_;
    TableView *myTableView_ = nullptr;
    QString ipChatAddress_;
    QString userId_;
};
