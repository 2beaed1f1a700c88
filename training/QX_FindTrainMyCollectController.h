#pragma once

#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainMyCollectView.h"

#include <memory>

class QX_FindTrainSearchServer;

// "我收藏的课程": the courses the user collected, ten a page ("querycollect.json"), with the
// loading view on every request. It reloads page 1 whenever a course detail collects or
// uncollects a course ("reloadMyFindTrainData", from any sender). A row opens the course, marked
// collected.
class QX_FindTrainMyCollectController final : public QX_BaseViewController,
                                              public QX_FindTrainMyCollectViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainMyCollectController(QWidget *parent = nullptr);
    ~QX_FindTrainMyCollectController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // Sends `ask` of the list's paging.
    void requestMyCollectDataWithIsAddMore(const QX_ListPaging::Ask &ask);

    void refreshMyCollectData() override;
    void refreshMyCollectMoreDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void didSelectMyCollectCellEntity(const QX_FindTrainMyEntity &entity) override;

    [[nodiscard]] QX_FindTrainMyCollectView *myCollectView() const { return myCollectView_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] QX_FindTrainSearchServer *myCollectServer();

    qint64 pageNow_ = 1;
    QX_FindTrainMyCollectView *myCollectView_ = nullptr;
    std::unique_ptr<QX_FindTrainSearchServer> myCollectServer_;
};
