#pragma once

#include "launcher/QX_DirectChooseCityViewController.h"
#include "training/QX_FindTrainMainView.h"
#include "training/QX_FindTrainRootViewController.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QString>

// Entry of the training area ("找培训"; the launcher's third area button opens it): the place of
// the search on the city button, which opens the picker, and the keyword search header, which
// opens the course search for that keyword and place. The place starts as the located province.
class QX_FindTrainMainViewController final : public QX_FindTrainRootViewController,
                                             public QX_FindTrainMainViewDelegate,
                                             public QX_UISearchBarButtonViewDelegate,
                                             public QX_DirectChooseCityViewControllerDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainMainViewController(QWidget *parent = nullptr);

    void layoutSubviews() override;

    void setupLocalButton();
    void findTrainLocationBtnClicked() override;
    void passCityString(const QString &city) override;
    void searchBtnAction(QPushButton *button) override;

    [[nodiscard]] QString cityName() const { return cityName_; }
    [[nodiscard]] QX_FindTrainMainView *findTrainView() const { return findTrainView_; }

protected:
    void viewDidLoad() override;

private:
    void cityChoose();

    QString cityName_;
    QX_FindTrainMainView *findTrainView_ = nullptr;
};
