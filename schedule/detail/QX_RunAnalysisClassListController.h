/*
 * Declares the screen that sits between an event and its score analysis: it keeps the event, shows
 * its groups and reacts to the chosen one as the list view's delegate.
 */
#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_RunAnalysisResClassListView.h"

#include <memory>

class QX_RunMemberCenterServers;

// "成绩分析" for the owner of a teaching event: choose the group whose scores to analyse.
class QX_RunAnalysisClassListController final : public QX_BaseViewController, public AnalysisResClassListViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunAnalysisClassListController(QWidget *parent = nullptr);
    ~QX_RunAnalysisClassListController() override;

    // Set this before dataRequest runs, because the event id goes into the request URL.
    void setActivityEntity(const QX_RunEventTimeEntity &entity) { activityEntity_ = entity; }
    [[nodiscard]] QX_RunAnalysisResClassListView *classListView() const { return classListView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void classClick(const QString &groupId) override;

private:
    QX_RunEventTimeEntity activityEntity_;
    // Null until layoutSubviews has run; the controller is its Qt parent and deletes it.
    QX_RunAnalysisResClassListView *classListView_ = nullptr;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
