#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobEditMyResumeTableView.h"
#include "jobs/QX_FindJobMyResumeEntity.h"
#include "platform/ui/WeakDelegate.h"

#include <functional>
#include <memory>

class QX_FindJobServers;
class QX_LoadStateView;

// Told about accepted tutor submissions of the editor's college modes.
class QX_FindJobEditMyResumeControllerDelegate {
public:
    virtual ~QX_FindJobEditMyResumeControllerDelegate() = default;
    virtual void tearcherApplySuccess() {}
    virtual void studentApplySuccess() {}
};

// The resume section editor: the resume the server assembles, each part opened where it is
// edited. Modes (`editType`, set before the screen is shown): 0 the own resume, 1 the tutor
// resume, 2 a tutor-guidance application (`guideId`), 3 a job application (`jobId`); in 1 to 3 a
// confirm button at the end submits.
class QX_FindJobEditMyResumeController final : public QX_BaseViewController,
                                               public QX_FindJobEditMyResumeTableViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kOwnResume = 0;
    static constexpr qint64 kTutorResume = 1;
    static constexpr qint64 kTutorGuidance = 2;
    static constexpr qint64 kJobApplication = 3;

    explicit QX_FindJobEditMyResumeController(QWidget *parent = nullptr);
    ~QX_FindJobEditMyResumeController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void refreshResume() { dataRequest(); }
    void refreshResumed() { refreshDataRequest(); }
    void refreshDataRequest();
    void changeSexWithString(const QString &sex);
    void ensureApplication();

    [[nodiscard]] QX_FindJobEditMyResumeTableView *editTableView() const { return editTableView_; }
    [[nodiscard]] const QX_FindJobMyResumeEntity &editEntity() const { return editEntity_; }
    [[nodiscard]] QPushButton *refreshButton() const { return refreshButton_; }
    // The page's load state: the loading sign until the resume first shows, the failure while
    // none did (no section opens on a resume that never came).
    [[nodiscard]] QX_LoadStateView *resumeState() const { return resumeState_; }
    void setDelegate(QX_FindJobEditMyResumeControllerDelegate *delegate) { delegate_ = delegate; }
    void setGuideId(const QString &id) { guideId = id; }

    // QX_FindJobEditMyResumeTableViewDelegate
    void findJobEditMyResumeNameWithOldNameString(const QString &name) override;
    void findJobEditMyResumeSexWithOldSexString(const QString &sex) override;
    void setiontTapActionAndEditWithCurrentIndexPath(const IndexPath &path) override;
    void setionttapActionAndIfShowWithCurrentIndexPath(const IndexPath &path) override;
    void selectedEducationListWithDataArray(const IndexPath &path) override;
    void selectedWorkListWithDataArray(const IndexPath &path) override;
    void selectedHonourListWithDataArray(const IndexPath &path) override;
    void ensureButtonActionWithString(const QString &text) override;

    qint64 editType = kOwnResume;
    QString jobId;
    QString guideId;
    // Called with 1 after a successful application.
    std::function<void(int status)> applyStatusBlock;

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] QX_FindJobServers *servers();
    void addNotification();
    void keyboardWillShown(const QRect &keyboard);
    void keyboardWillBeHidden();
    void tutorSucceeded(bool tutorResume);
    void push(ViewController *screen);
    void showNoticeBeyondPop(const QString &text);

    QX_FindJobEditMyResumeTableView *editTableView_ = nullptr;
    QPushButton *refreshButton_ = nullptr;
    QX_LoadStateView *resumeState_ = nullptr;
    std::unique_ptr<QX_FindJobServers> servers_;
    QX_FindJobMyResumeEntity editEntity_;
    WeakDelegate<QX_FindJobEditMyResumeControllerDelegate> delegate_;
    // The list ends above the keyboard of its introduction.
    bool shrunk_ = false;
};
