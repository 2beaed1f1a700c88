#pragma once

#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_LoadStateView.h"

#include <QPointer>

// The pages area of the job detail: the job page and, one screen width to the right, the company
// page. The user cannot drag between them; the title switch moves the content by a page. Each
// page has its load state over it: the loading sign while its reply is on the way, a failure with
// a retry.
class QX_FindJobScrollView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_FindJobScrollView(const QRect &frame, QWidget *parent = nullptr);

    void setPositionDetailSubScrollView();
    void setCommanyDetailSubScrollView();
    // Shows page 0 (the job) or 1 (the company), without animation.
    void showPage(int index);

    [[nodiscard]] QX_FindJobJobDetailView *jobDetailView() const { return jobDetailView_; }
    [[nodiscard]] QX_FindJobCompanyDetailView *companyDetailView() const { return companyDetailView_; }
    [[nodiscard]] QX_LoadStateView *jobState() const { return jobState_; }
    [[nodiscard]] QX_LoadStateView *companyState() const { return companyState_; }

private:
    QX_LoadStateView *jobState_ = nullptr;
    QX_LoadStateView *companyState_ = nullptr;
    QPointer<QX_FindJobJobDetailView> jobDetailView_;
    QPointer<QX_FindJobCompanyDetailView> companyDetailView_;
};
