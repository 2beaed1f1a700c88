#pragma once

#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class RepeatingTimer;

// Receives the place chosen in the picker.
class QX_DirectChooseCityViewControllerDelegate {
public:
    virtual ~QX_DirectChooseCityViewControllerDelegate() = default;
    virtual void passCityString(const QString &city) { Q_UNUSED(city) }
};

// The province and city picker of the area home pages ("选择地区"): the located place on top,
// then every province of the reference database's area table with its cities, indexed by the
// provinces' pinyin initials. A choice goes to the delegate (and, for a row, also to
// refreshAction), and the picker pops itself.
class QX_DirectChooseCityViewController final : public QX_BaseViewController,
                                                public TableViewDataSource,
                                                public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_DirectChooseCityViewController(QWidget *parent = nullptr);
    ~QX_DirectChooseCityViewController() override;

    void setCityName(const QString &name) { cityName_ = name; }
    [[nodiscard]] QString cityName() const { return cityName_; }
    void setCityDelegate(QX_DirectChooseCityViewControllerDelegate *delegate) { cityDelegate_ = delegate; }
    void setRefreshAction(std::function<void(const QString &name)> action) { refreshAction_ = std::move(action); }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QPushButton *locCityBtn() const { return locCityBtn_; }
    [[nodiscard]] TableView *cityTab() const { return cityTab_; }
    [[nodiscard]] QLabel *lable() const { return lable_; }
    [[nodiscard]] const QList<QX_SchoolEntity> &provinceArr() const { return provinceArr_; }
    [[nodiscard]] const QStringList &provinceFirstStrArr() const { return provinceFirstStrArr_; }
    // The name row `row` of `section` shows and returns.
    [[nodiscard]] QString nameForRow(int section, int row) const;

    // Table.
    [[nodiscard]] int numberOfSections(TableView *tableView) override;
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] QStringList sectionIndexTitles(TableView *tableView) override;
    [[nodiscard]] int sectionForSectionIndexTitle(TableView *tableView, const QString &title, int index) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

    // The index letter of a province name: the upper-case pinyin initial of its first character.
    [[nodiscard]] static QString firstLetter(const QString &name);
    // Its section letter: the same, except that "长…" and "重…" stand under "C".
    [[nodiscard]] static QString sectionLetter(const QString &name);
    [[nodiscard]] static bool isDirectChoiceRegion(const QString &name);

private:
    void choose(const QString &name);

    QString cityName_;
    WeakDelegate<QX_DirectChooseCityViewControllerDelegate> cityDelegate_;
    std::function<void(const QString &)> refreshAction_;
    QList<QX_SchoolEntity> provinceArr_;
    QHash<QString, QStringList> dataSourceDic_;
    QStringList oldFirstStrArr_;
    QStringList provinceFirstStrArr_;
    QPushButton *locCityBtn_ = nullptr;
    TableView *cityTab_ = nullptr;
    QLabel *lable_ = nullptr;
    RepeatingTimer *lableRemoval_ = nullptr;
};
