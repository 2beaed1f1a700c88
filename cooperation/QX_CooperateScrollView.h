#pragma once

#include "cooperation/QX_CooperateCDtailView.h"
#include "cooperation/QX_CooperatePDetailView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_LoadStateView.h"

#include <QPointer>

struct QX_CooperateEntity;

// The pages area of the project detail: the project page at the left, the company page one
// screen width to the right. Only the title switch moves between them. Each page has its load
// state over it: the loading sign while its reply is on the way, a failure with a retry.
class QX_CooperateScrollView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_CooperateScrollView(const QRect &frame, QWidget *parent = nullptr);

    void setProjectDetailSubScrollViewWithEntity(const QX_CooperateEntity &entity);
    void setCommanyDetailSubScrollViewWithEntity(const QX_CooperateEntity &entity);

    [[nodiscard]] QX_CooperatePDetailView *pDetailView() const { return pDetailView_; }
    [[nodiscard]] QX_CooperateCDtailView *cDetailView() const { return cDetailView_; }
    [[nodiscard]] QX_LoadStateView *projectState() const { return projectState_; }
    [[nodiscard]] QX_LoadStateView *companyState() const { return companyState_; }

private:
    QX_LoadStateView *projectState_ = nullptr;
    QX_LoadStateView *companyState_ = nullptr;
    QPointer<QX_CooperatePDetailView> pDetailView_;
    QPointer<QX_CooperateCDtailView> cDetailView_;
};
