#pragma once

#include "me/status/QX_EducationChooseController.h"
#include "me/status/QX_EducationStatesView.h"
#include "me/status/QX_StatusEditorScreen.h"

// The study status editor "学历教育": a new study status, or an existing one loaded by its id,
// editable ("取消" and "保存") or read-only (back only). The school, department and major come
// from the chooser, the education level from a list sheet and is sent as its code.
class QX_EducationController final : public QX_StatusEditorScreen,
                                     public QX_EducationStatesViewDelegate,
                                     public QX_EducationChooseControllerDelegate {
    Q_OBJECT
public:
    explicit QX_EducationController(bool edit, QWidget *parent = nullptr);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    [[nodiscard]] QX_EducationStatesView *eduView() const { return eduView_; }

    void eduViewTimeButtonClicked(QX_FieldButton *button) override;
    void eduViewSchoolButtonClicked(QX_FieldButton *button) override;
    void eduViewDepartmentButtonClicked(QX_FieldButton *button) override;
    void eduViewProfessionButtonClicked(QX_FieldButton *button) override;
    void eduViewEduPostLevelButtonClicked(QX_FieldButton *button) override;

    void getSchoolName(const QString &name) override;
    void getDepartmentName(const QString &name) override;
    void getProfessionName(const QString &name) override;

private:
    void educationEditBtnClicked();
    void educationClicked();
    void openChooser(const QString &title, int tag, int type, const QString &schoolCode = QString());

    QX_EducationStatesView *eduView_ = nullptr;
};
