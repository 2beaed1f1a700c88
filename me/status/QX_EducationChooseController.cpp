/*
 * Runs the chooser screen from first layout to saving. layoutSubviews creates the view, fills its
 * history and, for departments, its first results; later edits arrive through
 * eduChooseViewTextFieldDidChange and are searched by type. Saving hands the field's text to the
 * delegate, stores a history row where the type has one, and pops the screen. The text is the
 * result, while the remembered tapped row only adds codes to the history. Searching and saving use
 * chooseView_ unchecked, so layoutSubviews must have run before them.
 */
#include "me/status/QX_EducationChooseController.h"

#include "core/QX_SearchHisDB.h"
#include "me/status/QX_StatesServers.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

QX_EducationChooseController::QX_EducationChooseController(const QString &naviTitle, const QString &historyString,
                                                           int eduChooseType, QWidget *parent)
    : QX_ProfileScreen(parent), naviTitle_(naviTitle), historyStr_(historyString), chooseType_(eduChooseType) {}

// Defined here because destroying the unique_ptr needs the complete QX_StatesServers, which the
// header only declares.
QX_EducationChooseController::~QX_EducationChooseController() = default;

// Created on first use and then kept, so later searches share one instance owned by this screen.
QX_StatesServers *QX_EducationChooseController::statesServers() {
    if (!statesServers_) {
        statesServers_ = std::make_unique<QX_StatesServers>();
    }
    return statesServers_.get();
}

QString QX_EducationChooseController::historyPlace(int eduChooseType) {
    switch (eduChooseType) {
    case QX_EduChooseView::School:
        return QStringLiteral("2");
    case QX_EduChooseView::Profession:
        return QStringLiteral("3");
    // An empty place means that the type keeps no history; layoutSubviews and the save both test
    // for it before touching the history database.
    default:
        return QString();
    }
}

void QX_EducationChooseController::configureNavigation() {
    titleLab->setText(naviTitle_);
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("保存"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_EducationChooseController::eduChooseSaveBtnClicked);
}

void QX_EducationChooseController::layoutSubviews() {
    chooseView_ = new QX_EduChooseView(contentRect(), historyStr_, chooseType_, this);
    chooseView_->setDelegate(this);
    chooseView_->show();
    const QString place = historyPlace(chooseType_);
    if (!place.isEmpty()) {
        QList<QX_SearchHistoryEntity> rows =
            QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString(place);
        // Saving puts a row last, while the view wants the newest first. Rows read as A, B, C are
        // therefore handed over as C, B, A.
        std::reverse(rows.begin(), rows.end());
        chooseView_->setHistoryRows(rows);
    }
    // Departments are listed before anything is typed, which works only if setSchoolCode was
    // called before this layout. A text already in the field does not narrow this first list.
    if (chooseType_ == QX_EduChooseView::Department && QX_ObjectJudge::isExistWithString(schoolCode_)) {
        chooseView_->setDataSourceArr(statesServers()->queryAllDepartmentWithSchoolCode(schoolCode_));
    }
}

void QX_EducationChooseController::search(const QString &text) {
    QX_StatesServers *service = statesServers();
    switch (chooseType_) {
    case QX_EduChooseView::School:
        chooseView_->setDataSourceArr(service->queryAllSchoolWithSchoolName(text));
        break;
    case QX_EduChooseView::Department: {
        // A school the reference database does not know has no code and so no departments.
        const QList<QX_SchoolEntity> all = QX_ObjectJudge::isExistWithString(schoolCode_)
                                               ? service->queryAllDepartmentWithSchoolCode(schoolCode_)
                                               : QList<QX_SchoolEntity>();
        // The school's departments are fetched first and then narrowed by the text, with a blank
        // text keeping them all. Schools and majors instead hand the text, blank or not, straight
        // to their query.
        chooseView_->setDataSourceArr(QX_ObjectJudge::isExistWithString(text)
                                          ? QX_StatesServers::queryDepartmentWithString(text, all)
                                          : all);
        break;
    }
    case QX_EduChooseView::Profession:
        chooseView_->setDataSourceArr(service->queryAllProfessionWithDeparmentName(text));
        break;
    default:
        break;
    }
}

void QX_EducationChooseController::eduChooseViewTextFieldDidChange(QLineEdit *textField) {
    search(textField->text());
}

void QX_EducationChooseController::_tableView(TableView *tableView, const QX_SchoolEntity &entity) {
    Q_UNUSED(tableView)
    if (chooseType_ == QX_EduChooseView::School || chooseType_ == QX_EduChooseView::Profession) {
        // Kept as a copy, so it outlasts the result list it came from; a later tap replaces it.
        // Departments are left out because they write no history row that could use it.
        selectSchoolEntity_ = entity;
    }
}

void QX_EducationChooseController::eduChooseSaveBtnClicked() {
    QLineEdit *input = chooseView_->inputTf();
    input->clearFocus();
    const QString text = input->text();
    if (delegate_) {
        switch (chooseType_) {
        case QX_EduChooseView::School:
            delegate_->getSchoolName(text);
            break;
        case QX_EduChooseView::Department:
            delegate_->getDepartmentName(text);
            break;
        case QX_EduChooseView::Profession:
            delegate_->getProfessionName(text);
            break;
        default:
            break;
        }
    }
    const QString place = historyPlace(chooseType_);
    // A blank text still goes to the delegate above, which lets the user clear the row, but it is
    // not recorded as history.
    if (!place.isEmpty() && QX_ObjectJudge::isExistWithString(text)) {
        // If no row was tapped, a default entity stands in, so a name that was only typed is still
        // recorded, without codes from the reference database.
        const QX_SchoolEntity picked = selectSchoolEntity_.value_or(QX_SchoolEntity{});
        QX_SearchHistoryEntity row;
        row.searchSchoolName = text;
        row.searchPlace = place;
        row.schoolCorde = picked.schoolCode;
        const bool school = chooseType_ == QX_EduChooseView::School;
        // The two area fields serve both types: a school stores its area name and code there, a
        // major its own name and code. Code reading a history row must look at searchPlace to know
        // which it has.
        row.areaName = school ? picked.areaName : picked.majorName;
        row.areaCode = school ? picked.areaCode : picked.majorCode;
        QX_SearchHisDB::defaultSearchHistoryDB()->putSearchHistoryEntityLast(row);
    }
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}
