#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>

#include <QLabel>
struct QX_CooperateEntity;

// The company page: a white block of facts (name, industry, type, size, "电话：", the street
// wrapping beside "地址：", website) and a white block with the profile, which reaches at least
// the bottom of the page.
class QX_CooperateCDtailView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_CooperateCDtailView(const QRect &frame, QWidget *parent = nullptr);

    void cooperateCDetailViewGetDateWithEntity(const QX_CooperateEntity &entity);

    [[nodiscard]] QWidget *firstView() const { return firstView_; }
    [[nodiscard]] QWidget *sencondView() const { return sencondView_; }
    [[nodiscard]] QLabel *companyNLabel() const { return companyNLabel_; }
    [[nodiscard]] QLabel *companySizeLabel() const { return companySizeLabel_; }
    [[nodiscard]] QLabel *comPhoneLabel() const { return comPhoneLabel_; }
    [[nodiscard]] QLabel *companyALabel1() const { return companyALabel1_; }
    [[nodiscard]] QLabel *companyALabel() const { return companyALabel_; }
    [[nodiscard]] QLabel *companyNetALabel() const { return companyNetALabel_; }
    [[nodiscard]] QLabel *companyIntroDLabel() const { return companyIntroDLabel_; }

private:
    void getLabelsAndViews();
    void setFirstViewMessageWithEntity(const QX_CooperateEntity &entity);
    void setSencondViewMessageWithEntity(const QX_CooperateEntity &entity);

    QPointer<QWidget> firstView_;
    QPointer<QWidget> sencondView_;
    QPointer<QLabel> companyNameLabel_;
    QPointer<QLabel> companyILabel_;
    QPointer<QLabel> companyNLabel_;
    QPointer<QLabel> companySizeLabel_;
    QPointer<QLabel> comPhoneLabel_;
    QPointer<QLabel> companyALabel1_;
    QPointer<QLabel> companyALabel_;
    QPointer<QLabel> companyNetALabel_;
    QPointer<QLabel> companyIntroLable_;
    QPointer<QLabel> companyIntroDLabel_;
};
