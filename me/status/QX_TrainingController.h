#pragma once

#include "me/status/QX_StatusEditorScreen.h"
#include "me/status/QX_TrainingStatesView.h"

// The training status editor "培训进修": a new training status, or an existing one loaded by its
// id, editable or read-only. A missing field is named by a one-second title alert; the student
// number and class are written back trimmed once "确定" was tapped on the 7-day alert.
class QX_TrainingController final : public QX_StatusEditorScreen, public QX_TrainingStatesViewDelegate {
    Q_OBJECT
public:
    explicit QX_TrainingController(bool editFlage, QWidget *parent = nullptr);
    ~QX_TrainingController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    [[nodiscard]] QX_TrainingStatesView *trainView() const { return trainView_; }

    void trainingViewTimeButtonClicked(QX_FieldButton *button) override;

private:
    void trainingEditBtnClicked();
    void trainingEditBtnClickeding();

    QX_TrainingStatesView *trainView_ = nullptr;
};
