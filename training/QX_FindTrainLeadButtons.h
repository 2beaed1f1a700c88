#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/search/QX_DropDownButtonsView.h"

class QX_FindTrainLeadButtonsDelegate {
public:
    virtual ~QX_FindTrainLeadButtonsDelegate() = default;
    // After every choice: the titles of all buttons, in button order.
    virtual void leadButtonsClickRequestData(const QStringList &titles) { Q_UNUSED(titles) }
};

// The filter bar of the course search: equal buttons side by side, each showing its filter's
// choice (its title until one was chosen), and below them the drop-down list of the open filter's
// options. Closed, the bar covers only its strip; open, it covers the whole area given, dimming
// the results under the options. It knows nothing of codes or requests.
class QX_FindTrainLeadButtons final : public QX_DropDownButtonsView {
    Q_OBJECT
public:
    // `viewFrame`: the area the open bar covers (in the parent); `leadButtonFrame`: the strip of
    // buttons inside it; one option list and one title per button.
    QX_FindTrainLeadButtons(const QRect &viewFrame, const QRect &leadButtonFrame, const QList<QStringList> &classesArray,
                            const QStringList &buttonTitleArr, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainLeadButtonsDelegate *delegate) { delegate_ = delegate; }

    // The options of filter `index` become its first option followed by `names`, each once (the
    // area filter gets the areas of its place every time the search shows: never twice). Nothing
    // changes for no names. An open drop-down of that filter shows the new list.
    void getValueUpdateDataWith(const QStringList &names, qint64 index);
    void refreshLeadTableViewWith(const QStringList &options, qint64 index);
    void leadButtonClick(QX_ImageButton *button) { buttonClick(button); }

    [[nodiscard]] TableView *leadTab() const { return optionsTab(); }
    [[nodiscard]] const QStringList &leadArr() const { return shownOptions(); }

private:
    [[nodiscard]] bool firstOptionStandsFor(qint64 index, const QString &title) const override;
    void didChoose(const QStringList &titles) override;

    WeakDelegate<QX_FindTrainLeadButtonsDelegate> delegate_;
};
