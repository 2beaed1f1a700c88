#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/status/QX_JobResponsView.h"

class QX_JobResponsControllerDelegate {
public:
    virtual ~QX_JobResponsControllerDelegate() = default;
    virtual void getJobResponsString(const QString &text) { Q_UNUSED(text) }
};

// "岗位职责": the work status's responsibilities. "保存" hands the text to the work editor (nothing
// reaches the server until the status is saved); back hands nothing. Read-only: no "保存".
class QX_JobResponsController final : public QX_ProfileScreen {
    Q_OBJECT
public:
    explicit QX_JobResponsController(QWidget *parent = nullptr);

    void setResponsStr(const QString &responsStr) { responsStr_ = responsStr; }
    void setRead(bool read) { read_ = read; }
    [[nodiscard]] bool read() const { return read_; }
    void setDelegate(QX_JobResponsControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_JobResponsView *jobResView() const { return jobResView_; }
    [[nodiscard]] QPushButton *saveButton() const { return buttonDone; }

    void configureNavigation() override;
    void layoutSubviews() override;

private:
    void jobResponsSaveBtnClicked();

    QString responsStr_;
    bool read_ = false;
    QX_JobResponsControllerDelegate *delegate_ = nullptr;
    QX_JobResponsView *jobResView_ = nullptr;
};
