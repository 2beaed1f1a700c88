#pragma once

#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainMyApplyView.h"

#include <QString>
#include <memory>

class QX_FindTrainSearchServer;

// "我预约的课程": the courses the user booked, ten a page ("queryenroll.json"); the loading view
// shows on the first request only. A row opens the course, marked booked.
class QX_FindTrainMyApplyController final : public QX_BaseViewController, public QX_FindTrainMyApplyViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainMyApplyController(QWidget *parent = nullptr);
    ~QX_FindTrainMyApplyController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QString setupUrl() const;
    // Sends `ask` of the list's paging to `url` (built for page `pageNow`).
    void requestMyApplyDataWithUrl(const QString &url, const QX_ListPaging::Ask &ask);

    void refreshMyApplyData() override;
    void refreshMyApplyMoreDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void didSelectMyApplyCellEntity(const QX_FindTrainMyEntity &entity) override;

    [[nodiscard]] QX_FindTrainMyApplyView *myApplyView() const { return myApplyView_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] QString urlString() const { return urlString_; }

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] QX_FindTrainSearchServer *myApplyServer();

    qint64 pageNow_ = 1;
    bool isShowLoad_ = true;
    QString urlString_;
    QX_FindTrainMyApplyView *myApplyView_ = nullptr;
    std::unique_ptr<QX_FindTrainSearchServer> myApplyServer_;
};
