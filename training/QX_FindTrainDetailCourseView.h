#pragma once

#include "platform/ui/WeakDelegate.h"
#include "training/QX_FinaTrainDetailBottomButtons.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
#include "platform/ui/ScrollView.h"
struct QX_FindTrainCoureseEntity;

// Told what the user does on the course page; a method left as it is does nothing.
class QX_FindTrainDetailCourseViewDelegate {
public:
    virtual ~QX_FindTrainDetailCourseViewDelegate() = default;
    // The user confirmed the booking question; `isApply`: the page knows the course as booked.
    virtual void applicationBtnActionWithIsApply(bool) {}
    // The collect button was tapped, with the page's collected flag and collection id.
    virtual void collectBtnActionWithIsCollect(bool, const QString &) {}
    virtual void contactBtnActionWithContactID(const QString &) {}
    virtual void videoPlayWithVideoUrl(const QString &) {}
};

// The course page of the course detail: a white column of the course's facts (name, price,
// organisation, kind; "课程介绍" with teacher, class type, places, start date and hours; "上课地点";
// "课程详情"; the trial video's play area when there is one) above the bar of
// QX_FinaTrainDetailBottomButtons.
//
// The booked and collected flags come from the course record; after that they change only when
// the detail screen reports an accepted booking or collection (setIsApply, setIsCollect), so a
// refused or failed request leaves the next tap asking the same thing again.
class QX_FindTrainDetailCourseView final : public QWidget, public QX_FinaTrainDetailBottomButtonsDelegate {
    Q_OBJECT
public:
    static constexpr const char *kBookQuestion = "预约成功培训机构会和您联系\n是否预约本课程";

    // `isMyApply` / `isMyCollect` mark the bar booked or collected until the record arrives.
    QX_FindTrainDetailCourseView(const QRect &frame, bool isMyApply, bool isMyCollect, QWidget *parent = nullptr);

    void getValueFindTrainDetailCourseWith(const QX_FindTrainCoureseEntity &course);

    void setDelegate(QX_FindTrainDetailCourseViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_FinaTrainDetailBottomButtons *bottomButtons() const { return bottomButtons_; }
    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }

    [[nodiscard]] bool isApply() const { return isApply_; }
    void setIsApply(bool booked) { isApply_ = booked; }
    [[nodiscard]] bool isCollect() const { return isCollect_; }
    void setIsCollect(bool collected) { isCollect_ = collected; }
    [[nodiscard]] QString collectID() const { return collectID_; }
    [[nodiscard]] QString contactID() const { return contactID_; }
    [[nodiscard]] QString videoUrl() const { return videoUrl_; }

    // The rows in their stacking order (course name first, the trial video's heading last).
    [[nodiscard]] QList<QLabel *> rows() const;
    // The play area; null without a video.
    [[nodiscard]] QPushButton *playButton() const { return playButton_; }

    void applicationBtnAction() override;
    void collectBtnAction() override;
    void contactBtnAction() override;

private:
    enum class Kind { Title, Heading, Rule, Row };
    struct Row {
        QPointer<QLabel> label;
        Kind kind;
    };
    QLabel *addRow(Kind kind, double width, double height, int fontSize, double grey, const QString &text = {});
    void restack();
    void playVideo();

    QPointer<ScrollView> scrollView_;
    QPointer<QX_FinaTrainDetailBottomButtons> bottomButtons_;
    QList<Row> rows_;
    QPointer<QLabel> courseName_;
    QPointer<QLabel> price_;
    QPointer<QLabel> companyName_;
    QPointer<QLabel> courseType_;
    QPointer<QLabel> teacher_;
    QPointer<QLabel> classType_;
    QPointer<QLabel> enrollment_;
    QPointer<QLabel> beginTime_;
    QPointer<QLabel> classHour_;
    QPointer<QLabel> classroom_;
    QPointer<QLabel> courseDetail_;
    QPointer<QLabel> videoHeading_;
    QPointer<QLabel> videoRule_;
    QPointer<QPushButton> playButton_;
    bool isApply_ = false;
    bool isCollect_ = false;
    QString collectID_;
    QString contactID_;
    QString videoUrl_;
    WeakDelegate<QX_FindTrainDetailCourseViewDelegate> delegate_;
};
