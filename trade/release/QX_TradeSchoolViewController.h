#pragma once

#include "core/QX_BaseViewController.h"
#include "core/QX_SearchHistoryEntity.h"
#include "core/QX_SearchHistoryView.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QTextEdit;
class QX_TradeMyReleaseServer;

// What the school chooser's view reports to its screen.
class QX_TradeSchoolViewDelegate {
public:
    virtual ~QX_TradeSchoolViewDelegate() = default;
    virtual void allSchoolInputSchoolTextViewWith(const QString &text) = 0;
    virtual void didSelectSchoolCell(const QX_SchoolEntity &school) = 0;
};

// The school chooser's view: the search box with its placeholder, the result list, and the
// history of chosen schools (kind "1") shown while the box is blank.
class QX_TradeSchoolView final : public QWidget,
                                 public TableViewDataSource,
                                 public TableViewDelegate,
                                 public QX_SearchHistoryViewDelegate {
    Q_OBJECT
public:
    static constexpr const char *kHistoryKind = "1";

    QX_TradeSchoolView(const QRect &frame, const QString &title, QWidget *parent = nullptr);

    void setDelegate(QX_TradeSchoolViewDelegate *delegate) { delegate_ = delegate; }
    void getValueSchools(const QList<QX_SchoolEntity> &schools);

    [[nodiscard]] QTextEdit *contentTf() const { return contentTf_; }
    [[nodiscard]] QLabel *placehoderLable() const { return placehoderLable_; }
    [[nodiscard]] TableView *schoolTab() const { return schoolTab_; }
    [[nodiscard]] QX_SearchHistoryView *searchHisView() const { return searchHisView_; }
    [[nodiscard]] const QList<QX_SchoolEntity> &schoolArr() const { return schoolArr_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void _tableView(TableView *tableView, const IndexPath &indexPath, const QX_SearchHistoryEntity &entity) override;
    void _scrollViewDidScroll(ScrollView *scrollView) override;

    // Whether a change of the box runs a search: every change under "en-US"; under any other
    // keyboard only a text ending in a committed character of U+4E00 to U+9EFF.
    [[nodiscard]] static bool searchesText(const QString &text, const QString &language);

private:
    void textChanged();
    void showBlank();

    QTextEdit *contentTf_ = nullptr;
    QLabel *placehoderLable_ = nullptr;
    TableView *schoolTab_ = nullptr;
    QX_SearchHistoryView *searchHisView_ = nullptr;
    QList<QX_SchoolEntity> schoolArr_;
    QX_TradeSchoolViewDelegate *delegate_ = nullptr;
    bool settingText_ = false;
};

// What the chooser hands back to a release form.
class QX_TradeSchoolViewControllerDelegate {
public:
    virtual ~QX_TradeSchoolViewControllerDelegate() = default;
    virtual void schoolNameSellrcted(const std::optional<QX_SchoolEntity> &school) = 0;
};

// The school chooser of the release forms: searches the reference database as the user types,
// offers the schools chosen before, and hands the chosen school back on "完成".
class QX_TradeSchoolViewController final : public QX_BaseViewController, public QX_TradeSchoolViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeSchoolViewController(QWidget *parent = nullptr);
    ~QX_TradeSchoolViewController() override;

    void setSchoolString(const QString &text) { schoolString_ = text; }
    // The form is held weakly: it is the screen below this one.
    void setDelegate(QX_TradeSchoolViewControllerDelegate *delegate, QObject *owner);

    void configureNavigation() override;
    void layoutSubviews() override;
    void buttonDoneClick();

    void allSchoolInputSchoolTextViewWith(const QString &text) override;
    void didSelectSchoolCell(const QX_SchoolEntity &school) override;

    [[nodiscard]] QX_TradeSchoolView *schoolView() const { return schoolView_; }
    [[nodiscard]] const std::optional<QX_SchoolEntity> &school() const { return school_; }

private:
    QX_TradeMyReleaseServer &releaseServer();

    QString schoolString_;
    QX_TradeSchoolViewControllerDelegate *delegate_ = nullptr;
    QPointer<QObject> delegateOwner_;
    QPointer<QX_TradeSchoolView> schoolView_;
    std::optional<QX_SchoolEntity> school_;
    std::unique_ptr<QX_TradeMyReleaseServer> releaseServer_;
    QList<QX_SchoolEntity> schools_;
};
