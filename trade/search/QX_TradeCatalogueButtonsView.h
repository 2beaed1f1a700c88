#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/search/QX_DropDownButtonsView.h"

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
class QX_TradeCatalogueButtonsView final : public QX_DropDownButtonsView {
    Q_OBJECT
public:
    // `classesArray` holds one option list per button; the owner may replace a list's content
    // through getValueUpdateDataWith().
    QX_TradeCatalogueButtonsView(const QRect &viewFrame, const QRect &catalogueFrame,
                                 const QList<QStringList> &classesArray, const QStringList &buttonTitleArr,
                                 QWidget *parent = nullptr);

    void setDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) { delegate_ = delegate; }

    void catalogueButtonClick(QX_ImageButton *button) { buttonClick(button); }
    void refreshCatalogueTableViewWith(const QStringList &options, qint64 index);
    void getValueUpdateDataWith(const QStringList &options, qint64 index) { replaceClasses(index, options); }

    [[nodiscard]] TableView *catalogueTab() const { return optionsTab(); }
    [[nodiscard]] QStringList tradeCatalogueArr() const { return shownOptions(); }

private:
    [[nodiscard]] bool firstOptionStandsFor(qint64 index, const QString &title) const override;
    void didChoose(const QStringList &titles) override;

    WeakDelegate<QX_TradeCatalogueButtonsViewDelegate> delegate_;
};
