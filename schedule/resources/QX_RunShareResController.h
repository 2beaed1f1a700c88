#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"
#include "schedule/resources/QX_RunShareResView.h"

// "公共资源": a browser of public courses. It has no source of courses yet, so its list stays
// empty and its pulls request nothing; no screen opens it.
class QX_RunShareResController final : public QX_BaseViewController, public QX_RunShareResViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunShareResController(QWidget *parent = nullptr);

    void setKeyword(const QString &keyword) { keyword_ = keyword; }
    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] int page() const { return page_; }
    [[nodiscard]] QX_RunShareResView *shareResView() const { return shareResView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void refreshShareResourcesData() override;
    void loadMoreShareResourcesDataWithPageNow(int pageNow) override;
    void shareResCellDidSelect(const QX_RunShareResEntity &entity) override;

private:
    void dataRequestIsAddMore(bool isAddMore);

    QString keyword_;
    QString eventId_;
    int page_ = 1;
    QX_RunShareResView *shareResView_ = nullptr;
};
