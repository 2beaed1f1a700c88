#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QX_ImageButton;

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
class QX_FindTrainLeadButtons final : public QWidget, public TableViewDataSource, public TableViewDelegate {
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
    void leadButtonClick(QX_ImageButton *button);

    [[nodiscard]] QList<QX_ImageButton *> buttons() const { return buttons_; }
    // Where button `index` stands in the strip, in points.
    [[nodiscard]] QRectF buttonFrame(qint64 index) const;
    [[nodiscard]] QStringList classes(qint64 index) const { return classesArray_.value(index); }
    [[nodiscard]] QStringList currentTitles() const;
    [[nodiscard]] TableView *leadTab() const { return leadTab_; }
    [[nodiscard]] const QStringList &leadArr() const { return leadArr_; }
    [[nodiscard]] qint64 currentIndex() const { return currentIndex_; }
    [[nodiscard]] bool isOpen() const { return !leadTab_->isHidden(); }
    // Whether row `row` of the drop-down shows as chosen.
    [[nodiscard]] bool isTicked(int row) const;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void close();
    static void closeButton(QX_ImageButton *button);

    QRect viewFrame_;
    QRect leadButtonFrame_;
    qsizetype titleCount_ = 0;
    QList<QStringList> classesArray_;
    QStringList leadArr_;
    QList<QX_ImageButton *> buttons_;
    QList<bool> chosen_;
    TableView *leadTab_ = nullptr;
    qint64 currentIndex_ = 0;
    WeakDelegate<QX_FindTrainLeadButtonsDelegate> delegate_;
};
