#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>

class QX_ImageButton;

class QX_TradeCatalogueButtonsViewDelegate {
public:
    virtual ~QX_TradeCatalogueButtonsViewDelegate() = default;
    // Every button's current text, in button order, after each choice.
    virtual void tradeCatalogueButtonsClickRequestData(const QStringList &titles) { Q_UNUSED(titles) }
};

// The filter bar over the trade search results: two or three equal buttons, each showing the
// current choice of its filter, and one drop-down list of the options of the button opened last.
// Closed, the view covers only the bar; open, it covers the whole `viewFrame` so that the list
// lies over the results below it.
class QX_TradeCatalogueButtonsView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // `classesArray` holds one option list per button; each is shared, so that the owner may
    // replace a list's content through getValueUpdateDataWith().
    QX_TradeCatalogueButtonsView(const QRect &viewFrame, const QRect &catalogueFrame,
                                 const QList<QStringList> &classesArray, const QStringList &buttonTitleArr,
                                 QWidget *parent = nullptr);

    void setDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) { delegate_ = delegate; }

    void catalogueButtonClick(QX_ImageButton *button);
    void refreshCatalogueTableViewWith(const QStringList &options, qint64 index);
    void getValueUpdateDataWith(const QStringList &options, qint64 index);

    [[nodiscard]] QList<QX_ImageButton *> buttons() const { return buttons_; }
    [[nodiscard]] TableView *catalogueTab() const { return catalogueTab_; }
    [[nodiscard]] QStringList tradeCatalogueArr() const { return tradeCatalogueArr_; }
    [[nodiscard]] QStringList classes(qint64 index) const;
    [[nodiscard]] qint64 currentIndex() const { return currentIndex_; }
    [[nodiscard]] bool isOpen() const;
    // Button i's frame in the bar, unrounded.
    [[nodiscard]] QRectF buttonFrame(qint64 index) const;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void closeButton(QX_ImageButton *button);
    [[nodiscard]] bool isTicked(int row) const;
    [[nodiscard]] QStringList currentTitles() const;

    QRect viewFrame_;
    QRect catalogueFrame_;
    QStringList titleArray_;
    QList<std::shared_ptr<QStringList>> classesArray_;
    QStringList tradeCatalogueArr_;
    qint64 currentIndex_ = 0;
    QList<QX_ImageButton *> buttons_;
    TableView *catalogueTab_ = nullptr;
    WeakDelegate<QX_TradeCatalogueButtonsViewDelegate> delegate_;
};
