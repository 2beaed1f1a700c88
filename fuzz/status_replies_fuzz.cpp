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

#include <QLabel>

namespace {

void statusShowEntries(const QList<QX_StatesEntity> &entries) {
    QX_StatesListCell cell;
    cell.resize(375, QX_StatesListCell::kRowHeight);
    for (const QX_StatesEntity &entry : entries) {
        cell.setStatesEntity(entry);
        cell.setIsEdit(true);
        FuzzReplies::touch(cell.dayLabel()->text() + cell.monthLabel()->text() + cell.yearLabel()->text() +
                           cell.titleLabel()->text() + cell.contentLabel()->text());
    }
}

void statusShowDetail(const QX_StatesDetailEntity &record) {
    QX_EducationStatesView study(QRect(0, 64, 375, 603), true);
    study.eduDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendEduStringWithEduEntity(study.entityOfRows()));
    QX_TrainingStatesView training(QRect(0, 64, 375, 603), false);
    training.trainingDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendTrainingStringWithTrainingEntity(training.entityOfRows()));
    QX_JobStatesView work(QRect(0, 64, 375, 603), true, false);
    work.jobDetailViewGetValueWithEntity(record);
    FuzzReplies::touch(QX_StatesServers::appendJobStringWithJobEntity(work.entityOfRows()));
    FuzzReplies::touch(QX_StatesServers::appendEduStringWithEduEntity(record) +
                       QX_StatesServers::appendTrainingStringWithTrainingEntity(record) +
                       QX_StatesServers::appendJobStringWithJobEntity(record));
}

void statusShowExperiences(const QList<QX_StatesDetailEntity> &experiences) {
    QX_JobExperienceListView list(QRect(0, 64, 375, 603), false);
    list.setJobExpArr(experiences);
    QX_jobExperienceListCell cell;
    for (const QX_StatesDetailEntity &experience : experiences) {
        cell.setJobExpEntity(experience);
        FuzzReplies::touch(cell.contentLab()->text() + cell.timeLab()->text());
        QX_JobExperienceDetailView detail(QRect(0, 64, 375, 603), true);
        detail.setEntity(experience);
        FuzzReplies::touch(QX_StatesServers::appendJobExperienceStringWithJobEntity(detail.entityOfRows()));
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
