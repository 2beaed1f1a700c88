#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"
#include "schedule/resources/QX_RunResInputSearchView.h"
#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QStringList>
#include <memory>

class QX_RunResourcesServer;

// The first step of attaching public resources to an event: a keyword typed or picked from the
// keywords searched before opens the selection screen for that keyword.
class QX_RunResInputSearchController final : public QX_BaseViewController,
                                             public QX_UISearchBarButtonViewDelegate,
                                             public QX_DynamicLabelDelegate,
                                             public QX_RunResInputSearchViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunResInputSearchController(QWidget *parent = nullptr);
    ~QX_RunResInputSearchController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] QString eventId() const { return eventId_; }
    [[nodiscard]] QStringList searchKeywords() const { return searchKeywords_; }
    [[nodiscard]] QX_RunResInputSearchView *inputSearchView() const { return inputSearchView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void viewWillAppear(bool animated) override;

    void searchBtnAction(QPushButton *button) override;
    void clickLabelWithLabelTitle(const QString &title) override;
    void cleanSearchButtonClick() override;
    void keepSearchKeyWord(const QString &keyword);

private:
    void openSelection(const QString &keyword);
    QX_RunResourcesServer &resourcesServer();

    QString eventId_;
    QStringList searchKeywords_;
    QX_RunResInputSearchView *inputSearchView_ = nullptr;
    std::unique_ptr<QX_RunResourcesServer> resourcesServer_;
};
