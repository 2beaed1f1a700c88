#pragma once

#include "jobs/QX_FindJobPositionDetailEntity.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPushButton>
#include <QList>
#include <QPointer>

// The job page of the detail screen: title, time, company, salary and type, experience and head
// count, education, place, the benefit tags and the two texts, one under the other. Until a
// record arrives it shows the empty layout (the captions and the three headings).
class QX_FindJobJobDetailView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_FindJobJobDetailView(const QRect &frame, QWidget *parent = nullptr);

    void setMessageWith(const QX_FindJobPositionDetailEntity &job);

    // "招聘人数：" with "若干" for "0", "%@人" for another number, nothing for a blank one.
    [[nodiscard]] static QString headCountText(const QString &recruitmentNumber);
    // "面议" alone, else "%@/月".
    [[nodiscard]] static QString salaryText(const QString &salaryRange);
    // The benefit items, none when the first is empty.
    [[nodiscard]] static QStringList benefitItems(const QString &otherBenefits);

    [[nodiscard]] QLabel *jobNameLabel() const { return jobNameLabel_; }
    [[nodiscard]] QLabel *jobExperenceLabel() const { return jobExperenceLabel_; }
    [[nodiscard]] QLabel *recruitmentNumLabel() const { return recruitmentNumLabel_; }
    [[nodiscard]] QLabel *educationLabel() const { return educationLabel_; }
    [[nodiscard]] QLabel *salaryRangeLabel() const { return salaryRangeLabel_; }
    [[nodiscard]] QLabel *responsibilityLabel() const { return responsibilityLabel_; }
    [[nodiscard]] QLabel *requestLabel() const { return requestLabel_; }
    [[nodiscard]] QLabel *pleaceLabel() const { return pleaceLabel_; }
    [[nodiscard]] const QList<QPointer<QPushButton>> &benefitTags() const { return tags_; }
    [[nodiscard]] bool hasRecord() const { return hasRecord_; }

private:
    void setMessage();
    void clearLayout();
    QLabel *setLabelWithTitle(const QString &title, int fontSize, const QColor &colour, int lines);
    QLabel *divider(double y);

    QPointer<QLabel> jobNameLabel_;
    QPointer<QLabel> companyNameLabel_;
    QPointer<QLabel> timteLabel_;
    QPointer<QLabel> jobTypLabel_;
    QPointer<QLabel> salaryRangeLabel_;
    QPointer<QLabel> jobExperenceLabel_;
    QPointer<QLabel> recruitmentNumLabel_;
    QPointer<QLabel> educationLabel_;
    QPointer<QLabel> pleaceLabel_;
    QPointer<QLabel> responsibilityLabel_;
    QPointer<QLabel> requestLabel_;
    QList<QPointer<QPushButton>> tags_;
    bool hasRecord_ = false;
};
