#pragma once

#include "me/status/QX_StatesEntity.h"
#include "me/status/QX_StatesFormView.h"

class QTextEdit;
class QX_FieldButton;

// What the training form asks of its screen.
class QX_TrainingStatesViewDelegate {
public:
    virtual ~QX_TrainingStatesViewDelegate() = default;
    virtual void trainingViewTimeButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The training form: time (date sheet), institution, student number, class (typed), and the
// heading "培训内容" over a 200-point text view. A read-only form takes no tap and no typing.
class QX_TrainingStatesView final : public QX_StatesFormView {
    Q_OBJECT
public:
    enum Row { Time = 100, School, StuNum, ClassName, Content };

    QX_TrainingStatesView(const QRect &frame, bool editFlage, QWidget *parent = nullptr);

    void setDelegate(QX_TrainingStatesViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QTextEdit *trainContentTv() const { return trainContentTv_; }
    void trainingDetailViewGetValueWithEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] QX_StatesDetailEntity entityOfRows() const;
    QX_SelectedView *trainingViewChooseDateWithTitleText(const QString &title) { return chooseDateForRow(Time, title); }
    void resignTrainingViewFirstResponder() { resignFormFirstResponder(); }
    void resignFormFirstResponder() override;

protected:
    void rowTapped(int tag) override;

private:
    bool editFlages_ = false;
    QTextEdit *trainContentTv_ = nullptr;
    QX_TrainingStatesViewDelegate *delegate_ = nullptr;
};
