/*
 * Drives the study status form from loading to saving. A status with an id is fetched into the
 * rows, while one without an id starts from an empty form. Taps on rows come back from the form as
 * delegate calls and open a date picker, a chooser screen or a list sheet, whose results are
 * written into the rows. Saving checks the required rows, asks for confirmation and then sends an
 * add or an update, depending on the id. The rows are the only store of the edited values, so
 * checks, saving and leaving all read them back from the form.
 */
#include "me/status/QX_EducationController.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SelectedView.h"

#include <QPointer>

QX_EducationController::QX_EducationController(bool edit, QWidget *parent) : QX_StatusEditorScreen(edit, parent) {}

void QX_EducationController::configureNavigation() {
    configureEditorBar(QStringLiteral("学历教育"), [this] { educationEditBtnClicked(); });
}

void QX_EducationController::layoutSubviews() {
    eduView_ = new QX_EducationStatesView(contentRect(), editFlage_, this);
    eduView_->setDelegate(this);
    eduView_->show();
    QX_FormScrollView::wrap(eduView_);
}

void QX_EducationController::dataRequest() {
    // A new status has no id and so nothing to load.
    if (!hasStatusId()) {
        return;
    }
    // The answer may arrive after the screen is gone; the QPointer is then null and the record is
    // dropped.
    QPointer<QX_EducationController> self(this);
    // The function passed here to turn the record into a string is also the one backClick applies
    // to the rows, so both strings are built alike. Changing it on one side only would make an
    // untouched form look different.
    loadRecord(moduleUrl(QStringLiteral("querystudystatusdetails.json"),
                         {{QStringLiteral("studyId"), statusId_, QX_UrlQuery::Kind::Id}}),
               true, &QX_StatesServers::appendEduStringWithEduEntity, [self](const QX_StatesDetailEntity &entity) {
                   if (self) {
                       self->eduView_->eduDetailViewGetValueWithEntity(entity);
                   }
               });
}

void QX_EducationController::eduViewTimeButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    eduView_->chooseDateForRow(QX_EducationStatesView::Time, QStringLiteral("选择时间"));
}

// The tag is a row of the form and the type a kind of chooser, two separate numberings: the school
// is row 101 but type 0. The row's current text becomes the chooser's starting text.
void QX_EducationController::openChooser(const QString &title, int tag, int type, const QString &schoolCode) {
    auto *chooser = new QX_EducationChooseController(title, eduView_->text(tag), type);
    chooser->setDelegate(this);
    // Must come before the push, as the chooser reads the code when it lays itself out.
    chooser->setSchoolCode(schoolCode);
    pushController(chooser);
}

void QX_EducationController::eduViewSchoolButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    openChooser(QStringLiteral("请输入学校名称"), QX_EducationStatesView::School, QX_EduChooseView::School);
}

void QX_EducationController::eduViewDepartmentButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    const QList<QX_SchoolEntity> schools =
        statesServers()->querySchoolCodeWithSchoolName(eduView_->text(QX_EducationStatesView::School));
    openChooser(QStringLiteral("请输入院系名称"), QX_EducationStatesView::Department, QX_EduChooseView::Department,
                schools.isEmpty() ? QString() : schools.first().schoolCode);
}

void QX_EducationController::eduViewProfessionButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    openChooser(QStringLiteral("请输入专业名称"), QX_EducationStatesView::Profession, QX_EduChooseView::Profession);
}

void QX_EducationController::eduViewEduPostLevelButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    const QStringList levels = statesServers()->selectAllEducationType();
    // Without levels there is nothing to offer, and first() below must not be called on an empty
    // list.
    if (levels.isEmpty()) {
        return;
    }
    // A row still holding a code the reference database does not know starts the sheet on its
    // first level: the sheet can only rest on one of its own entries.
    const QString current = eduView_->text(QX_EducationStatesView::PostLevel);
    eduView_->eduViewChooseTypeWithDatasource(levels, {levels.contains(current) ? current : levels.first()},
                                              QStringLiteral("选择学历"), QX_EducationStatesView::PostLevel);
}

void QX_EducationController::getSchoolName(const QString &name) {
    // Only the school row changes; a department or major chosen earlier stays as it was.
    eduView_->setText(QX_EducationStatesView::School, name);
}

void QX_EducationController::getDepartmentName(const QString &name) {
    eduView_->setText(QX_EducationStatesView::Department, name);
}

void QX_EducationController::getProfessionName(const QString &name) {
    eduView_->setText(QX_EducationStatesView::Profession, name);
}

void QX_EducationController::educationEditBtnClicked() {
    eduView_->resignEduViewFirstResponder();
    // A refusal ends the tap here, before the checks and the confirmation.
    if (refusedAfterFailedLoad()) {
        return;
    }
    // Checked from top to bottom, and only the first blank row is reported: with class and student
    // number both blank, the notice asks for the class. These are the rows the form marks "必填",
    // and the two lists must be changed together. Department, major and post may stay blank.
    const QList<std::pair<int, const char *>> checks{{QX_EducationStatesView::Time, "请选择开始时间"},
                                                     {QX_EducationStatesView::School, "请输入学校名称"},
                                                     {QX_EducationStatesView::ClassName, "请输入班级"},
                                                     {QX_EducationStatesView::StudentNo, "请输入学号"},
                                                     {QX_EducationStatesView::PostLevel, "请选择学历"}};
    for (const auto &[tag, text] : checks) {
        if (!QX_ObjectJudge::isExistWithString(eduView_->text(tag))) {
            showNoticeView(QString::fromUtf8(text));
            return;
        }
    }
    // Nothing is sent from here; educationClicked is handed over as the step to run on
    // confirmation.
    confirmSevenDays([this] { educationClicked(); });
}

void QX_EducationController::educationClicked() {
    // Used for the department, major and typed rows; the time and school go out exactly as shown.
    const auto trimmed = [this](int tag) { return QX_ObjectJudge::decreaseSpaceString(eduView_->text(tag)); };
    const QString level = eduView_->text(QX_EducationStatesView::PostLevel);
    // The row shows the level's name but the record is sent with its code, so the name is
    // translated back here.
    QString levelCode = statesServers()->queryEducationCodeWithEducationString(level);
    if (levelCode.isEmpty()) {
        // Only a loaded code the reference database does not know shows as itself; it is sent back
        // as it came rather than wiping the stored level.
        levelCode = QX_ObjectJudge::decreaseSpaceString(level);
    }
    QX_StatesServers::Parameters values{{QStringLiteral("userId"), sessionUserId()}};
    // Read once, so that the studyId parameter and the choice of address below agree: an update
    // carries the id, an add does not.
    const bool update = hasStatusId();
    if (update) {
        values.append(QStringLiteral("studyId"), statusId_);
    }
    values.append(QStringLiteral("statusTime"), eduView_->text(QX_EducationStatesView::Time));
    values.append(QStringLiteral("schoolName"), eduView_->text(QX_EducationStatesView::School));
    values.append(QStringLiteral("dept"), trimmed(QX_EducationStatesView::Department));
    values.append(QStringLiteral("professional"), trimmed(QX_EducationStatesView::Profession));
    values.append(QStringLiteral("className"), trimmed(QX_EducationStatesView::ClassName));
    values.append(QStringLiteral("studentNo"), trimmed(QX_EducationStatesView::StudentNo));
    values.append(QStringLiteral("positionName"), trimmed(QX_EducationStatesView::PostName));
    values.append(QStringLiteral("postLevel"), levelCode);
    values.append(QStringLiteral("userName"), sessionUserName());
    // Started before either request goes out. The callbacks for success and failure come from the
    // base screen and are the same for both branches.
    startLoading();
    if (update) {
        statesServers()->updateEduWithUrl(ipMineAddress + QStringLiteral("updatestudystatusandupdatecircleversion5.json"),
                                          values, statusSaved(false), failedWithNotice());
    } else {
        statesServers()->addEduWithUrl(ipMineAddress + QStringLiteral("addstudystatusandupdatecircleversion5.json"),
                                       values, statusSaved(false), failedWithNotice());
    }
}

void QX_EducationController::backClick() {
    // The rows are gathered into a record again, so what is handed on reflects the form as it
    // stands now, including edits not yet saved.
    leaveWithChangeString(QX_StatesServers::appendEduStringWithEduEntity(eduView_->entityOfRows()), false);
}
