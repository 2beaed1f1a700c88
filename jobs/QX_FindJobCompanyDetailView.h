#pragma once

#include "jobs/QX_FindJobCompanyDetailEntity.h"
#include "jobs/QX_FindJobEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QX_FindJobCompanyDetailView;

// Told which of the company's jobs the user tapped.
class QX_FindJobCompanyDetailViewDelegate {
public:
    virtual ~QX_FindJobCompanyDetailViewDelegate() = default;
    virtual void findJobCompanyDidSelectJob(const QX_FindJobEntity &job) { Q_UNUSED(job) }
};

// The company page of the detail screen: the company block (name, industry, nature, size,
// telephone, address, web site, profile) as the header of the list of the company's jobs. Under
// "招聘职位" a company without jobs says "暂无招聘职位", and jobs that did not come say so, a tap
// asking again.
class QX_FindJobCompanyDetailView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 63;

    explicit QX_FindJobCompanyDetailView(const QRect &frame, QWidget *parent = nullptr);

    void setMessageWithEntity(const QX_FindJobCompanyDetailEntity &company);
    void setComJobsValue(const QList<QX_FindJobEntity> &jobs);
    // The company's jobs did not come: `retry` runs at a tap on the text saying so.
    void setComJobsFailed(std::function<void()> retry);
    // The text under "招聘职位" in place of jobs (without text and height while jobs show).
    [[nodiscard]] QPushButton *jobsFooter() const { return jobsFooter_; }
    void setDetailDelegate(QX_FindJobCompanyDetailViewDelegate *delegate) { detailDelegate_ = delegate; }

    [[nodiscard]] TableView *tableView() const { return tableView_; }
    [[nodiscard]] const QList<QX_FindJobEntity> &jobsDataArr() const { return jobsDataArr_; }
    [[nodiscard]] int headerH() const { return headerH_; }
    // The texts of the company block, top to bottom.
    [[nodiscard]] QStringList blockTexts() const;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void getLabelsAndViews();
    // Under the jobs: nothing (`text` empty), or `text`, tappable when `retry` is set.
    void setJobsFooter(const QString &text, std::function<void()> retry);
    void setFirstViewMessageWithEntity(const QX_FindJobCompanyDetailEntity &company);
    QLabel *blockLabel(const QString &text, int fontSize, const QColor &colour, bool multiLine, double x, double y,
                       double width);

    QPointer<QWidget> block_;
    TableView *tableView_ = nullptr;
    QList<QX_FindJobEntity> jobsDataArr_;
    QPushButton *jobsFooter_ = nullptr;
    std::function<void()> jobsRetry_;
    int headerH_ = 44;
    WeakDelegate<QX_FindJobCompanyDetailViewDelegate> detailDelegate_;
};
