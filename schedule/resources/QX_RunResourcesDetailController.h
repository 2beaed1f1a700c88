#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourceDetailView.h"

#include <QString>
#include <memory>
#include <optional>

class QX_LoadStateView;
class QX_RunResourcesServer;
class QX_SendMessageUtil;

// The screen of one video resource: preview (a tap plays it), publish date, source and
// introduction; "转发" sends the resource to a friend as "transpond@Vedio;id;title". Opened from a
// forwarded-resource message in a chat, from a courseware video of an event and from a public
// resource, always through its route.
class QX_RunResourcesDetailController final : public QX_BaseViewController, public QX_RunResourceDetailViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString resTitle READ resTitle WRITE setResTitle)
    Q_PROPERTY(QString resourcesId READ resourcesId WRITE setResourcesId)
    Q_PROPERTY(bool isRequest READ isRequest WRITE setIsRequest)
    Q_PROPERTY(int resourceType READ resourceType WRITE setResourceType)
    Q_PROPERTY(QX_RunSelectShareResEntity shareResource READ shareResource WRITE setShareResource)
public:
    static const QString kForwardButtonTitle;  // "转发"
    static const QString kRefreshMessageAction;  // "refreshMessageAction"

    explicit QX_RunResourcesDetailController(QWidget *parent = nullptr);
    ~QX_RunResourcesDetailController() override;

    // Registers the route of this screen (keys resTitle, resourcesId, isRequest, resourceType).
    static void registerRoute();

    [[nodiscard]] QString resTitle() const { return resTitle_; }
    void setResTitle(const QString &title) { resTitle_ = title; }
    [[nodiscard]] QString resourcesId() const { return resourcesId_; }
    void setResourcesId(const QString &id) { resourcesId_ = id; }
    [[nodiscard]] bool isRequest() const { return isRequest_; }
    void setIsRequest(bool isRequest) { isRequest_ = isRequest; }
    [[nodiscard]] int resourceType() const { return resourceType_; }
    void setResourceType(int type) { resourceType_ = type; }
    void setResourcesEntity(const QX_RunResourcesEntity &entity) { courseware_ = entity; }
    void setResourcesEntity(const QX_RunResHomeworkEntity &entity) { homework_ = entity; }
    void setResourcesEntity(const QX_RunSelectShareResEntity &entity) { shareRes_ = entity; }
    [[nodiscard]] QX_RunSelectShareResEntity shareResource() const { return shareRes_.value_or(QX_RunSelectShareResEntity{}); }
    void setShareResource(const QX_RunSelectShareResEntity &entity) { shareRes_ = entity; }

    [[nodiscard]] QX_RunResourceDetailView *resourceDetailView() const { return resourceDetailView_; }
    // The page's load state of a resource asked for by its id (null for one handed over whole):
    // the loading sign until it first shows, the failure while it did not.
    [[nodiscard]] QX_LoadStateView *resourceState() const { return resourceState_; }
    [[nodiscard]] QPushButton *forwardButton() const { return buttonDone; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void forwardResources();
    void playVideo(const QString &address) override;

private:
    void showEntity();
    QX_RunResourcesServer &resServer();
    QX_SendMessageUtil &sendUtil();

    QString resTitle_;
    QString resourcesId_;
    bool isRequest_ = false;
    int resourceType_ = 0;
    std::optional<QX_RunResourcesEntity> courseware_;
    std::optional<QX_RunResHomeworkEntity> homework_;
    std::optional<QX_RunSelectShareResEntity> shareRes_;
    QX_RunResourceDetailView *resourceDetailView_ = nullptr;
    QX_LoadStateView *resourceState_ = nullptr;
    std::unique_ptr<QX_RunResourcesServer> resServer_;
    std::shared_ptr<QX_SendMessageUtil> sendUtil_;
};
