/*
 * Shows the training form inside the status editor screen, fills it from the server when a status
 * id is set, and sends it back as an add or an update. The bar button runs trainingEditBtnClicked,
 * which checks the fields and hands trainingEditBtnClickeding to confirmSevenDays. What was typed
 * lives in the form's rows alone: the save and the comparison on leaving both read trainView_, so
 * layoutSubviews has to run before either of them.
 */
#include "me/status/QX_TrainingController.h"

#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_TitleAlert.h"

#include <QPointer>
#include <QTextEdit>

QX_TrainingController::QX_TrainingController(bool editFlage, QWidget *parent)
    : QX_StatusEditorScreen(editFlage, parent) {}

QX_TrainingController::~QX_TrainingController() = default;

void QX_TrainingController::configureNavigation() {
    configureEditorBar(QStringLiteral("培训进修"), [this] { trainingEditBtnClicked(); });
}

void QX_TrainingController::layoutSubviews() {
    trainView_ = new QX_TrainingStatesView(contentRect(), editFlage_, this);
    trainView_->setDelegate(this);
    trainView_->show();
    QX_FormScrollView::wrap(trainView_);
}

void QX_TrainingController::dataRequest() {
    // Without an id the screen makes a new status, so there is nothing to load and the rows stay
    // as built.
    if (!hasStatusId()) {
        return;
    }
    // The reply may arrive after the screen was closed; the pointer is null then and trainView_ is
    // not touched.
    QPointer<QX_TrainingController> self(this);
    // backClick builds its string with the same function, so the loaded and the final text have
    // the same form and can be compared.
    loadRecord(moduleUrl(QStringLiteral("querytrainstatusdetails.json"),
                         {{QStringLiteral("trainId"), statusId_, QX_UrlQuery::Kind::Id}}),
               false, &QX_StatesServers::appendTrainingStringWithTrainingEntity,
               [self](const QX_StatesDetailEntity &entity) {
                   if (self) {
                       self->trainView_->trainingDetailViewGetValueWithEntity(entity);
                   }
               });
}

void QX_TrainingController::trainingViewTimeButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    trainView_->trainingViewChooseDateWithTitleText(QStringLiteral("选择时间"));
}

void QX_TrainingController::trainingEditBtnClicked() {
    trainView_->resignTrainingViewFirstResponder();
    // Tested before the fields, so a refused save shows no alert about a missing field.
    if (refusedAfterFailedLoad()) {
        return;
    }
    // Checked in row order, and the first missing field ends the save: with time and class both
    // empty only "请选择开始时间" appears. The content is not in the list and may be sent empty.
    const QList<std::pair<int, const char *>> checks{{QX_TrainingStatesView::Time, "请选择开始时间"},
                                                     {QX_TrainingStatesView::School, "请输入培训机构名称"},
                                                     {QX_TrainingStatesView::StuNum, "请输入学号"},
                                                     {QX_TrainingStatesView::ClassName, "请输入班级"}};
    for (const auto &[tag, text] : checks) {
        if (!QX_ObjectJudge::isExistWithString(trainView_->text(tag))) {
            QX_TitleAlert::showTitle(QString::fromUtf8(text), this);
            return;
        }
    }
    confirmSevenDays([this] { trainingEditBtnClickeding(); });
}

void QX_TrainingController::trainingEditBtnClickeding() {
    const auto trimmed = [this](int tag) { return QX_ObjectJudge::decreaseSpaceString(trainView_->text(tag)); };
    // These two rows show the trimmed text afterwards; institution and content are trimmed for the
    // request alone.
    trainView_->setText(QX_TrainingStatesView::StuNum, trimmed(QX_TrainingStatesView::StuNum));
    trainView_->setText(QX_TrainingStatesView::ClassName, trimmed(QX_TrainingStatesView::ClassName));
    QX_StatesServers::Parameters values{{QStringLiteral("userId"), sessionUserId()}};
    // Read once, because it decides both whether "trainId" is sent and which endpoint gets the
    // form; the two must agree.
    const bool update = hasStatusId();
    if (update) {
        values.append(QStringLiteral("trainId"), statusId_);
    }
    values.append(QStringLiteral("statusTime"), trainView_->text(QX_TrainingStatesView::Time));
    values.append(QStringLiteral("position1Name"), trimmed(QX_TrainingStatesView::School));
    values.append(QStringLiteral("position4Name"), trimmed(QX_TrainingStatesView::ClassName));
    values.append(QStringLiteral("memberId"), trimmed(QX_TrainingStatesView::StuNum));
    values.append(QStringLiteral("content"),
                  QX_ObjectJudge::decreaseSpaceString(trainView_->trainContentTv()->toPlainText()));
    values.append(QStringLiteral("userName"), sessionUserName());
    startLoading();
    if (update) {
        statesServers()->updateTrainingWithUrl(ipMineAddress + QStringLiteral("updatetrainstatusandupdatecircleversion5.json"),
                                               values, statusSaved(false), failedWithNotice());
    } else {
        statesServers()->addTrainingWithUrl(ipMineAddress + QStringLiteral("addtrainstatusandupdatecircleversion5.json"),
                                            values, statusSaved(false), failedWithNotice());
    }
}

void QX_TrainingController::backClick() {
    leaveWithChangeString(QX_StatesServers::appendTrainingStringWithTrainingEntity(trainView_->entityOfRows()), false);
}
