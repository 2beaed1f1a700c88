// Replies of the status service: the timeline list, its delete and resume switch, the study,
// training and work details with their adds and updates, and the work experiences; with what the
// timeline's cards, the four forms and the change strings make of the records.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "me/status/QX_EducationStatesView.h"
#include "me/status/QX_JobExperienceDetailView.h"
#include "me/status/QX_JobExperienceListView.h"
#include "me/status/QX_JobStatesView.h"
#include "me/status/QX_StatesListCell.h"
#include "me/status/QX_StatesServers.h"
#include "me/status/QX_TrainingStatesView.h"
#include "uikit/QX_FieldButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// The timeline's cell, the four forms and the experience list are built once for the process, by
// the first input that shows a record (building them was most of an input's time). A cell shows
// every field of its record, as a reused table cell does; each form is emptied before it is
// filled, so what one record put there never shows with the next.
struct StatusScreens {
    QX_StatesListCell entry;
    QX_EducationStatesView study{QRect(0, 64, 375, 603), true};
    QX_TrainingStatesView training{QRect(0, 64, 375, 603), false};
    QX_JobStatesView work{QRect(0, 64, 375, 603), true, false};
    QX_JobExperienceListView experienceList{QRect(0, 64, 375, 603), false};
    QX_jobExperienceListCell experience;
    QX_JobExperienceDetailView experienceDetail{QRect(0, 64, 375, 603), true};
};

// Takes a form back to what it shows before any record: every row (and its text box) empty.
void statusEmpty(QX_StatesFormView &form, QTextEdit *box = nullptr) {
    for (QX_FieldButton *row : form.rows()) {
        row->rightTf()->clear();
    }
    if (box) {
        box->clear();
    }
}

StatusScreens &statusScreens() {
    // Never destroyed: the process ends with libFuzzer's exit().
    static auto *screens = [] {
        auto *built = new StatusScreens;
        built->entry.resize(375, QX_StatesListCell::kRowHeight);
        return built;
    }();
    return *screens;
}

void statusShowEntries(const QList<QX_StatesEntity> &entries) {
    QX_StatesListCell &cell = statusScreens().entry;
    for (const QX_StatesEntity &entry : entries) {
        cell.setStatesEntity(entry);
        cell.setIsEdit(true);
        FuzzReplies::touch(cell.dayLabel()->text() + cell.monthLabel()->text() + cell.yearLabel()->text() +
                           cell.titleLabel()->text() + cell.contentLabel()->text());
    }
}

void statusShowDetail(const QX_StatesDetailEntity &record) {
    StatusScreens &screens = statusScreens();
    statusEmpty(screens.study);
    screens.study.eduDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendEduStringWithEduEntity(screens.study.entityOfRows()));
    statusEmpty(screens.training, screens.training.trainContentTv());
    screens.training.trainingDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendTrainingStringWithTrainingEntity(screens.training.entityOfRows()));
    statusEmpty(screens.work);
    screens.work.jobDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendJobStringWithJobEntity(screens.work.entityOfRows()));
    FuzzReplies::touch(QX_StatesServers::appendEduStringWithEduEntity(record) +
                       QX_StatesServers::appendTrainingStringWithTrainingEntity(record) +
                       QX_StatesServers::appendJobStringWithJobEntity(record));
}

void statusShowExperiences(const QList<QX_StatesDetailEntity> &experiences) {
    StatusScreens &screens = statusScreens();
    screens.experienceList.setJobExpArr(experiences);
    for (const QX_StatesDetailEntity &experience : experiences) {
        screens.experience.setJobExpEntity(experience);
        FuzzReplies::touch(screens.experience.contentLab()->text() + screens.experience.timeLab()->text());
        statusEmpty(screens.experienceDetail, screens.experienceDetail.jobExpContentTv());
        screens.experienceDetail.setEntity(experience);
        FuzzReplies::touch(QX_StatesServers::appendJobExperienceStringWithJobEntity(screens.experienceDetail.entityOfRows()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_StatesServers service;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto succeeded = [](const QString &text) { FuzzReplies::touch(text); };
    const auto detail = [](const QX_StatesDetailEntity &record) { statusShowDetail(record); };
    const QX_StatesServers::Parameters form{{QStringLiteral("userId"), QStringLiteral("25")},
                                            {QStringLiteral("statusId"), QStringLiteral("7")}};
    const std::vector<FuzzOperation> operations = {
        {"list", [&] { service.requestStatesListDataWithUrl(FuzzReplies::url("querystatuslist.json?userId=25"), statusShowEntries, failed); }},
        {"delete", [&] { service.deleteStatesWithUrl(FuzzReplies::url("delstatusbyid.json"), form, succeeded, failed); }},
        {"display", [&] { service.updateStatesDisplayWithUrl(FuzzReplies::url("updatedisplay.json"), form, succeeded, failed); }},
        {"study", [&] { service.requestEducationDataWithUrl(FuzzReplies::url("querystudystatusdetails.json?userId=25&studyId=7"), detail, failed); }},
        {"studyAdd", [&] { service.addEduWithUrl(FuzzReplies::url("addstudystatusandupdatecircleversion5.json"), form, succeeded, failed); }},
        {"studyUpdate", [&] { service.updateEduWithUrl(FuzzReplies::url("updatestudystatusandupdatecircleversion5.json"), form, succeeded, failed); }},
        {"training", [&] { service.requestTrainingDataWithUrl(FuzzReplies::url("querytrainstatusdetails.json?userId=25&trainId=7"), detail, failed); }},
        {"trainingAdd", [&] { service.addTrainingWithUrl(FuzzReplies::url("addtrainstatusandupdatecircleversion5.json"), form, succeeded, failed); }},
        {"workUpdate", [&] {
             service.updateTrainingWithUrl(FuzzReplies::url("updateworkfullstatusversion5.json"), form, succeeded, failed,
                                           QX_StatesServers::Delivery::Detached);
         }},
        {"experiences", [&] {
             service.requestJobExperienceWithUrl(FuzzReplies::url("queryworkexpresslist.json?userId=25&workId=7"),
                                                 statusShowExperiences, failed);
         }},
        {"experienceDelete", [&] { service.deleteJobExperienceWithUrl(FuzzReplies::url("delworkexpressbyid.json"), form, succeeded, failed); }},
        {"experienceSave", [&] { service.updateJobExperienceWithUrl(FuzzReplies::url("addworkexpress.json"), form, succeeded, failed); }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
