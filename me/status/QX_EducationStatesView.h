#pragma once

#include "me/status/QX_StatesEntity.h"
#include "me/status/QX_StatesFormView.h"
#include "uikit/QX_KeyboardInputView.h"

class QX_FieldButton;

// What the study form asks of its screen; each receives the tapped row.
class QX_EducationStatesViewDelegate {
public:
    virtual ~QX_EducationStatesViewDelegate() = default;
    virtual void eduViewTimeButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void eduViewSchoolButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void eduViewDepartmentButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void eduViewProfessionButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void eduViewEduPostLevelButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The study form: time, school, department, major (chosen), class, student number, post (typed)
// and education level (a list sheet). Each row's field carries the keyboard bar. A read-only form
// takes no tap and no typing.
class QX_EducationStatesView final : public QX_StatesFormView, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    enum Row { Time = 100, School, Department, Profession, ClassName, StudentNo, PostName, PostLevel };

    QX_EducationStatesView(const QRect &frame, bool editFlage, QWidget *parent = nullptr);

    void setDelegate(QX_EducationStatesViewDelegate *delegate) { delegate_ = delegate; }
    // The record's non-blank fields into their rows (the time as its first ten characters).
    void eduDetailViewGetValueWithEntity(const QX_StatesDetailEntity &entity);
    // The rows as shown, as a record (for the change string).
    [[nodiscard]] QX_StatesDetailEntity entityOfRows() const;
    // A one-list sheet; the choice goes into `tag`'s row.
    QX_SelectedView *eduViewChooseTypeWithDatasource(const QStringList &datasource, const QStringList &current,
                                                     const QString &title, int tag);
    void resignEduViewFirstResponder() { resignFormFirstResponder(); }
    void dismissInputKeyBoard() override { resignFormFirstResponder(); }

protected:
    void rowTapped(int tag) override;

private:
    bool editFlage_ = false;
    QX_EducationStatesViewDelegate *delegate_ = nullptr;
};
