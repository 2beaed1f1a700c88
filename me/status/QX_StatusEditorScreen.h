#pragma once

#include "core/net/QX_UrlQuery.h"
#include "me/profile/QX_ProfileScreen.h"
#include "me/status/QX_StatesServers.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Base of the study, training and work status editors and of the work experience editor: the
// status service, the status id, the edit flag with its bar ("取消" and "保存", or back only), the
// change string of the record as loaded, and the rules the editors share:
// - a load that failed leaves "保存" refused with its failure text, so an existing status is
//   never overwritten with the empty fields of a form that was never filled;
// - before every save of a status the alert "个人状态创建7天后不可删除" asks ("取消" sends nothing);
// - after a saved status "queryStatesList", "editRefresh", "UpdataConfidentState" and
//   "queryPersonalInfo" are posted, in this order, and the editor closes;
// - leaving asks "您是否放弃编辑？" when the form differs from the record as loaded (or nothing
//   was loaded), never in a read-only editor.
class QX_StatusEditorScreen : public QX_ProfileScreen {
    Q_OBJECT
public:
    explicit QX_StatusEditorScreen(bool editFlage, QWidget *parent = nullptr);
    ~QX_StatusEditorScreen() override;

    void setStatusId(const QString &statusId) { statusId_ = statusId; }
    [[nodiscard]] QString statusId() const { return statusId_; }
    [[nodiscard]] bool editFlage() const { return editFlage_; }
    [[nodiscard]] QX_StatesServers *statesServers();
    [[nodiscard]] std::optional<QString> oldStr() const { return oldStr_; }

    // The message of the alert shown before every save of a status.
    static const QString kSevenDaysMessage;  // "个人状态创建7天后不可删除"

    // Posts the four notifications of a saved status, in their order.
    static void postStatusSaved();

protected:
    // Title, and the bar of the mode: "取消" and "保存" (wired to `save`) or back only.
    void configureEditorBar(const QString &title, std::function<void()> save);
    [[nodiscard]] bool hasStatusId() const;
    // The GET of the record: `fill` receives it after the change string was taken from it.
    void loadRecord(const QString &url, bool educationLevel,
                    std::function<QString(const QX_StatesDetailEntity &)> changeString,
                    std::function<void(const QX_StatesDetailEntity &)> fill);
    // True (and the failure text shown) when the record this editor should update never loaded.
    [[nodiscard]] bool refusedAfterFailedLoad();
    // The 7-day alert; `go` runs on "确定".
    void confirmSevenDays(std::function<void()> go);
    // The save's callbacks: success stops the loading view, posts the four notifications and
    // closes the editor; with `announceWhenGone` the notifications are posted even when the
    // editor was closed before the reply.
    [[nodiscard]] std::function<void(const QString &)> statusSaved(bool announceWhenGone);
    // Closes this screen when it is on top of its stack (a screen pushed over it meanwhile is
    // left alone).
    void closeIfOnTop();
    // Leaving with the form's change string.
    void leaveWithChangeString(const QString &newStr, bool readOnly);
    // A URL of the personal module with the user id and the ids of `items` checked as digits.
    // The session's display name, sent as "userName".
    [[nodiscard]] QString sessionUserName() const;
    [[nodiscard]] QString moduleUrl(const QString &endpoint, const QX_UrlQuery::CheckedItems &ids) const;

    bool editFlage_ = false;
    QString statusId_;
    std::optional<QString> oldStr_;
    std::optional<QString> loadFailure_;

private:
    std::unique_ptr<QX_StatesServers> statesServers_;
};
