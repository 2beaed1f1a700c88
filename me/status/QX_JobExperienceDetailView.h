/*
 * Declares the form for one work experience and the delegate that supplies its date. The owner
 * sets the delegate, fills the form with setEntity and reads it back with entityOfRows.
 */
#pragma once

#include "me/status/QX_StatesEntity.h"
#include "me/status/QX_StatesFormView.h"

class QTextEdit;
class QX_FieldButton;

class QX_JobExperienceDetailViewDelegate {
public:
    virtual ~QX_JobExperienceDetailViewDelegate() = default;
    // Empty by default, so a delegate that offers no date need not override it.
    virtual void jobExpDeatailViewTimeButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// One experience: the time row (date sheet), the heading "工作内容" and its 200-point text view.
// Read-only: nothing takes a touch.
class QX_JobExperienceDetailView final : public QX_StatesFormView {
    Q_OBJECT
public:
    // Row tags: Time is 100, Content 101.
    enum Row { Time = 100, Content };

    QX_JobExperienceDetailView(const QRect &frame, bool isRead, QWidget *parent = nullptr);

    // A plain pointer, not owned. With null a tap on the time row does nothing.
    void setDelegate(QX_JobExperienceDetailViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QTextEdit *jobExpContentTv() const { return jobExpContentTv_; }
    void setEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] QX_StatesDetailEntity entityOfRows() const;
    void resignFormFirstResponder() override;

protected:
    void rowTapped(int tag) override;

private:
    bool isRead_ = false;
    QTextEdit *jobExpContentTv_ = nullptr;
    QX_JobExperienceDetailViewDelegate *delegate_ = nullptr;
};
