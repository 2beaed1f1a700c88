#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobChooseIndustryView.h"

#include <QPointer>
#include <memory>

class QX_FindJobServers;
struct Notification;

// What the industry and position choosers share: the body of choice rows under the navigation bar,
// "完成" at the right of the bar, the limit notice, and on "完成" the chosen names posted and the
// chooser popped. Back posts nothing.
//
// The choice is posted with the chooser itself as the notification's object and the names
// (joined by ",", "不限" for none) under kChosenNamesKey of the user info. Several screens in
// different tabs may each have a chooser open, so an observer registers with the chooser it
// opened as the sender and hears only that one.
class QX_FindJobChooserController : public QX_BaseViewController, public QX_FindJobChooseIndustryViewDelegate {
    Q_OBJECT
public:
    static inline const QString kChosenNamesKey = QStringLiteral("object");

    ~QX_FindJobChooserController() override;

    [[nodiscard]] QX_FindJobServers *dataServers();
    [[nodiscard]] QX_FindJobChooseIndustryView *industryView() const { return industryView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    // "完成": posts the chosen names, removes the body and pops, animated.
    void commplectButtonAction();
    void showMessageWhenSelectedMorThanConut() override;

    // The chosen names of a posted choice.
    [[nodiscard]] static QString chosenNames(const Notification &notification);

protected:
    explicit QX_FindJobChooserController(QWidget *parent = nullptr);

    [[nodiscard]] virtual QString chooserTitle() const = 0;
    [[nodiscard]] virtual QString chooserNotificationName() const = 0;
    [[nodiscard]] virtual QString chooserLimitText() const = 0;
    [[nodiscard]] virtual unsigned chooserType() const = 0;
    // The hint and rows, the rows given by the caller already chosen.
    [[nodiscard]] virtual QX_FindJobChooserContent chooserContent() = 0;

private:
    void addIndustryViewAction();
    void addButonDownAction();

    std::unique_ptr<QX_FindJobServers> dataServers_;
    QPointer<QX_FindJobChooseIndustryView> industryView_;
};
