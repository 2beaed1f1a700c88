#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_NotifyMsgEntity.h"
#include "messages/QX_NotifyMsgView.h"

#include <QList>
#include <memory>

class QX_NotifyMsgServers;

// The request inbox: the user's friend requests, requests to join the user's circles and
// invitations into circles, each with its state. A pending request can be agreed to in the list
// or opened in full; an answered one opens the person or the circle; any row can be deleted.
//
// The list is loaded again whenever "updatenotifymsg" is posted (after every answer, here or on
// the request detail), in the order the server gives.
class QX_NotifyMsgController final : public QX_BaseViewController, public QX_NotifyMsgViewDelegate {
    Q_OBJECT
public:
    explicit QX_NotifyMsgController(QWidget *parent = nullptr);
    ~QX_NotifyMsgController() override;

    [[nodiscard]] const QList<QX_NotifyMsgEntity> &messageArray() const { return *messageArray_; }
    [[nodiscard]] QX_NotifyMsgView *notifyMsgView() const { return notifyMsgView_; }
    [[nodiscard]] int typeNum() const { return typeNum_; }

    // The circle screen's view type a tap on an answered circle request opens it with, given the
    // circle id the circle store holds for it (empty when none).
    [[nodiscard]] static int circleViewTypeForRequest(const QX_NotifyMsgEntity &request,
                                                      const QString &storedCircleId);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    // Loads the list of kind `type` (0, the requests).
    void messageOrNotifyButtonClick(int type);

    void _didSelectRowAtIndexPath(const IndexPath &path, int kind) override;
    void notiMsgViewAgreeButtonClicked(QX_IndexPathButton *button) override;
    void notiMsgViewDeleteWithTableView(TableView *tableView, const IndexPath &path,
                                        const QList<QX_NotifyMsgEntity> &records) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QX_NotifyMsgServers *notiMsgServers();
    [[nodiscard]] QString me() const;
    void removeRow(const QString &messageId);

    std::shared_ptr<QList<QX_NotifyMsgEntity>> messageArray_;
    int typeNum_ = 0;
    QX_NotifyMsgView *notifyMsgView_ = nullptr;
    std::unique_ptr<QX_NotifyMsgServers> notiMsgServers_;
};
