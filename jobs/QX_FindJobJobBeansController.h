#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobAllKindView.h"
#include "jobs/QX_FindJobJobBeanEntity.h"
#include "launcher/QX_DirectChooseCityViewController.h"

#include <memory>

class QX_FindJobServers;

// "求职意向": the five values of the job intention as rows (type, salary, place, industries,
// positions), each changed by a sheet, the city picker or a chooser, and saved at once as the
// codes the server stores. A save tells the resume editor to reload ("editRefresh").
class QX_FindJobJobBeansController final : public QX_BaseViewController,
                                           public QX_FindJobAllKindViewDelegate,
                                           public QX_DirectChooseCityViewControllerDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobJobBeansController(QWidget *parent = nullptr);
    ~QX_FindJobJobBeansController() override;

    void setEntity(const QX_FindJobJobBeanEntity &entity) { entity_ = entity; }
    [[nodiscard]] QString intentionId() const { return intentionId_; }
    [[nodiscard]] QX_FindJobAllKindView *allKindView() const { return allKindView_; }
    // The five shown texts, in row order.
    [[nodiscard]] QStringList currentRows() const;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;
    void buttonDoneAction();

    void findJobAddressButton(QX_FieldButton *button) override;
    void findJobKindTypeButton(QX_FieldButton *button) override;
    void findJobProfessionButton(QX_FieldButton *button) override;
    void findJobPushDateButton(QX_FieldButton *button) override;
    void findJobBeansButton(QX_FieldButton *button) override;
    void passCityString(const QString &city) override;

private:
    [[nodiscard]] QX_FindJobServers *dataServers();
    void openSheet(const QStringList &entries, const QString &current, int tag, int cut);
    // Asks for the stored intention's id; `then` runs once it came.
    void requestIntentionId(std::function<void()> then);
    void save();

    QX_FindJobJobBeanEntity entity_;
    QString intentionId_;
    // The id came: a save names the intention it changes, never an empty one for want of it.
    bool intentionIdCame_ = false;
    // The values given at opening: leaving with other values asks first, every time.
    QString oldString_;
    QX_FindJobAllKindView *allKindView_ = nullptr;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
