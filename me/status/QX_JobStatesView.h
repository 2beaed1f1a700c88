#pragma once

#include "me/status/QX_StatesEntity.h"
#include "me/status/QX_StatesFormView.h"

class QX_FieldButton;

// What the work form asks of its screen; each receives the tapped row.
class QX_JobStatesViewDelegate {
public:
    virtual ~QX_JobStatesViewDelegate() = default;
    virtual void jobViewTimeButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void jobViewIndustryButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void jobViewResponsButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void jobViewAddExperience(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The work form: time (date sheet), company, staff number (typed), industry (chooser),
// department, post (typed), responsibilities (their own screen) and the experiences row. A
// read-only form makes the first six rows inert and keeps responsibilities and experiences open.
class QX_JobStatesView final : public QX_StatesFormView {
    Q_OBJECT
public:
    enum Row { Time = 100, CompanyName, Num, Industry, Dept, JobName, Respons, Experience };

    QX_JobStatesView(const QRect &frame, bool editFlage, bool isRead, QWidget *parent = nullptr);

    void setDelegate(QX_JobStatesViewDelegate *delegate) { delegate_ = delegate; }
    void jobDetailViewGetValueWithEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] QX_StatesDetailEntity entityOfRows() const;

protected:
    void rowTapped(int tag) override;

private:
    bool editable_ = false;
    QX_JobStatesViewDelegate *delegate_ = nullptr;
};
