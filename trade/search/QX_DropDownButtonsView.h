#pragma once

#include "platform/ui/TableView.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QX_ImageButton;

// A filter bar: equal buttons side by side, each showing its filter's current choice with an
// arrow, and below them one drop-down list of the options of the button opened last, in
// QX_TradeSearchButtonCell rows. Closed, the bar covers only its strip; open, it covers the area
// given, so that the list lies over whatever is below it; while it is open the list holds the keys
// (see Overlay), and Escape closes it as a second tap on the open button does. Subclasses decide
// which row shows as ticked and whom to tell about a choice.
class QX_DropDownButtonsView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    [[nodiscard]] QList<QX_ImageButton *> buttons() const { return buttons_; }
    // Where button `index` stands in the strip, in points, unrounded.
    [[nodiscard]] QRectF buttonFrame(qint64 index) const;
    [[nodiscard]] QStringList classes(qint64 index) const { return classesArray_.value(index); }
    // What every button stands for, in button order: its name, or the option chosen with it.
    [[nodiscard]] QStringList currentTitles() const;
    [[nodiscard]] qint64 currentIndex() const { return currentIndex_; }
    [[nodiscard]] bool isOpen() const { return !optionsTab_->isHidden(); }
    // Whether row `row` of the drop-down shows as chosen.
    [[nodiscard]] bool isTicked(int row) const;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    struct Look {
        QRect closedFrame;  // in the parent
        QRect openFrame;    // in the parent
        int listTop = 0;    // in the open bar
        int firstTag = 0;
        QString cellId;
        // Buttons named "<prefix><tag>"; none when empty.
        QString objectNamePrefix;
        // Button frames rounded outwards to whole points rather than truncated.
        bool roundFramesOut = false;
        bool buttonsTakeFocus = true;
    };

    // `barFrame`: the strip of buttons; `viewHeight`: the height of the area the open bar covers.
    QX_DropDownButtonsView(const QRect &barFrame, int viewHeight, const QList<QStringList> &classesArray,
                           const QStringList &buttonTitleArr, const Look &look, QWidget *parent);

    void buttonClick(QX_ImageButton *button);
    void showOptions(const QStringList &options);
    // Folds the open list back into the bar, choosing nothing.
    void closeOptions();
    // Filter `index`'s options become `options`; an open drop-down of that filter shows them.
    void replaceClasses(qint64 index, const QStringList &options);
    [[nodiscard]] TableView *optionsTab() const { return optionsTab_; }
    [[nodiscard]] const QStringList &shownOptions() const { return shownOptions_; }
    [[nodiscard]] bool hasChosen(qint64 index) const { return chosen_.value(index); }

    // Whether the first option shows as ticked while button `index` reads `title`.
    [[nodiscard]] virtual bool firstOptionStandsFor(qint64 index, const QString &title) const = 0;
    // After a choice, with what every button stands for (its name, or the option chosen).
    virtual void didChoose(const QStringList &titles) = 0;

private:
    static void closeButton(QX_ImageButton *button);
    void placeTitleAndArrow(QX_ImageButton *button, const QRectF &frame) const;

    QRect barFrame_;
    Look look_;
    qsizetype titleCount_ = 0;
    QList<QStringList> classesArray_;
    QStringList shownOptions_;
    QList<QX_ImageButton *> buttons_;
    QStringList names_;   // each button's own name
    QStringList values_;  // what each button stands for: its name until an option is chosen
    QList<bool> chosen_;
    TableView *optionsTab_ = nullptr;
    qint64 currentIndex_ = 0;
};
