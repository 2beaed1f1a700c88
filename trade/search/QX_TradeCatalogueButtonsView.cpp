/*
 * Sets up the drop-down filter bar for the trade search: it supplies the frames and the tick rule,
 * and passes each choice on to a weakly held delegate.
 */
#include "trade/search/QX_TradeCatalogueButtonsView.h"

// Opening moves the widget to (0, 0) while the buttons keep their places inside it, so they stay
// put on screen only if catalogueFrame starts there too. A strip 40 high puts the list at 41.
QX_TradeCatalogueButtonsView::QX_TradeCatalogueButtonsView(const QRect &viewFrame, const QRect &catalogueFrame,
                                                           const QList<QStringList> &classesArray,
                                                           const QStringList &buttonTitleArr, QWidget *parent)
    : QX_DropDownButtonsView(catalogueFrame, viewFrame.height(), classesArray, buttonTitleArr,
                             Look{.closedFrame = catalogueFrame,
                                  .openFrame = QRect(0, 0, viewFrame.width(), viewFrame.height()),
                                  .listTop = catalogueFrame.height() + 1,
                                  .firstTag = 20,
                                  .cellId = QStringLiteral("QX_TradeSearchButtonCell"),
                                  .objectNamePrefix = QStringLiteral("catalogue-")},
                             parent) {}

// Changes only the rows now in the list; the next tap on a button loads its stored options again.
// getValueUpdateDataWith is the call that replaces those.
void QX_TradeCatalogueButtonsView::refreshCatalogueTableViewWith(const QStringList &options, qint64 index) {
    Q_UNUSED(index)
    showOptions(options);
}

// The untouched distance and order buttons stand for their lists' first option.
bool QX_TradeCatalogueButtonsView::firstOptionStandsFor(qint64 index, const QString &title) const {
    Q_UNUSED(index)
    return title == QStringLiteral("范围") || title == QStringLiteral("排序");
}

// The titles are the stored values, so a filter set to "不限" arrives as "不限" although its button
// shows its name.
void QX_TradeCatalogueButtonsView::didChoose(const QStringList &titles) {
    if (delegate_) {
        delegate_->tradeCatalogueButtonsClickRequestData(titles);
    }
}
