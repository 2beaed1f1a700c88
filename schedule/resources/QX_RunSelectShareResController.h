#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"
#include "schedule/resources/QX_RunSelectShareResView.h"

#include <memory>

class QX_RunResourcesServer;

// The public resources whose course name matches one keyword, 20 to a page: the user ticks some,
// may open one, and attaches the ticked ones to the event with "确定".
class QX_RunSelectShareResController final : public QX_BaseViewController,
                                             public QX_RunSelectShareResViewDelegate {
    Q_OBJECT
public:
    static const QString kUpdateEventResources;  // "UpdateEventResources"

    explicit QX_RunSelectShareResController(QWidget *parent = nullptr);
    ~QX_RunSelectShareResController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] QString eventId() const { return eventId_; }
    void setKeyword(const QString &keyword) { keyword_ = keyword; }
    [[nodiscard]] QString keyword() const { return keyword_; }
    [[nodiscard]] QX_RunSelectShareResView *shareResView() const { return shareResView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // The page `ask` of the view's paging; a page that does not come, or comes refused, says so
    // ("网络错误") and is asked again by the next pull or tap.
    void dataRequestDataIsAddMore(const QX_ListPaging::Ask &ask);
    void refreShareResData() override;
    void loadMoreShareResDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void shareResViewDidSelectShareResEntity(const QX_RunSelectShareResEntity &entity) override;
    void addResources();

private:
    QX_RunResourcesServer &shareResServer();
    [[nodiscard]] QString userId() const;

    QString eventId_;
    QString keyword_;
    QX_RunSelectShareResView *shareResView_ = nullptr;
    std::unique_ptr<QX_RunResourcesServer> shareResServer_;
};
