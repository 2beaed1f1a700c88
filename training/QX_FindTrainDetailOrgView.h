#pragma once

#include "platform/ui/ScrollView.h"

#include <QList>
#include <QPointer>

class QLabel;
class QX_LabelView;
struct QX_FindTrainOrgEntity;

// The organisation page of the course detail, text only: the name, six labelled facts
// ("行业：", "性质：", "规模：", "电话：", "地址：", "网站：", each value wrapping beside its label), a
// rule, and "机构简介" with the profile indented by two spaces.
class QX_FindTrainDetailOrgView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_FindTrainDetailOrgView(const QRect &frame, QWidget *parent = nullptr);

    void getValueOrgViewWith(const QX_FindTrainOrgEntity &organisation);

    [[nodiscard]] QLabel *titleLabel() const { return title_; }
    [[nodiscard]] const QList<QX_LabelView *> &factRows() const { return facts_; }
    [[nodiscard]] QLabel *rule() const { return rule_; }
    [[nodiscard]] QLabel *profileHeading() const { return profileHeading_; }
    [[nodiscard]] QLabel *profileLabel() const { return profile_; }

private:
    QPointer<QLabel> title_;
    QList<QX_LabelView *> facts_;
    QPointer<QLabel> rule_;
    QPointer<QLabel> profileHeading_;
    QPointer<QLabel> profile_;
};
