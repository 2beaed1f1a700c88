#pragma once

#include "core/refdb/QX_SchoolEntity.h"
#include "me/profile/QX_ProfileScreen.h"
#include "me/status/QX_EduChooseView.h"

#include <QPointer>
#include <memory>
#include <optional>

class QX_StatesServers;

// Where the chooser hands its text back ("保存" only, once).
class QX_EducationChooseControllerDelegate {
public:
    virtual ~QX_EducationChooseControllerDelegate() = default;
    virtual void getSchoolName(const QString &name) { Q_UNUSED(name) }
    virtual void getDepartmentName(const QString &name) { Q_UNUSED(name) }
    virtual void getProfessionName(const QString &name) { Q_UNUSED(name) }
};

// The school (type 0), department (1) and major (2) chooser of the study editor: every change of
// the input searches the reference database; a tapped result fills the input; "保存" hands the
// input back as typed and, for schools and majors, records it at the top of the signed-in user's
// search history (places "2" and "3"), which shows while the input is blank.
class QX_EducationChooseController final : public QX_ProfileScreen, public QX_EduChooseViewDelegate {
    Q_OBJECT
public:
    QX_EducationChooseController(const QString &naviTitle, const QString &historyString, int eduChooseType,
                                 QWidget *parent = nullptr);
    ~QX_EducationChooseController() override;

    void setSchoolCode(const QString &schoolCode) { schoolCode_ = schoolCode; }
    [[nodiscard]] QString schoolCode() const { return schoolCode_; }
    [[nodiscard]] int chooseType() const { return chooseType_; }
    [[nodiscard]] QString naviTitle() const { return naviTitle_; }
    void setDelegate(QX_EducationChooseControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EduChooseView *chooseView() const { return chooseView_; }
    [[nodiscard]] QX_StatesServers *statesServers();

    void configureNavigation() override;
    void layoutSubviews() override;

    void eduChooseViewTextFieldDidChange(QLineEdit *textField) override;
    void _tableView(TableView *tableView, const QX_SchoolEntity &entity) override;

    // The history place of a type: "2" schools, "3" majors, none for departments.
    [[nodiscard]] static QString historyPlace(int eduChooseType);

private:
    void eduChooseSaveBtnClicked();
    void search(const QString &text);

    QString naviTitle_;
    QString historyStr_;
    int chooseType_ = 0;
    QString schoolCode_;
    QX_EducationChooseControllerDelegate *delegate_ = nullptr;
    QX_EduChooseView *chooseView_ = nullptr;
    std::optional<QX_SchoolEntity> selectSchoolEntity_;
    std::unique_ptr<QX_StatesServers> statesServers_;
};
