#pragma once

#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitDatePicker.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QX_KitButton;
class QX_KitPickerToolbar;

// The one-shot choice sheet: a dimmed area above a 240-point white panel at the bottom, either
// with one to three side-by-side lists (a row is chosen by scrolling it into the clear band in
// the middle) or with a date picker under a toolbar. The answer goes to a block; a tap on the
// dimmed area removes the sheet and calls nothing. While it is up it holds the keyboard (see
// Overlay): Enter completes, Escape removes the sheet.
//
// Wherever it is opened from (a screen, a form, the window), it shows over its whole window: the
// panel at the bottom of the window, everything above it dimmed and blocked (the navigation bar
// too). It belongs to the screen that opened it (see ScreenBound; opened on the window, to the
// screen at the window's front): when that is hidden or deleted while the sheet is up, the sheet
// is removed as by a tap on the dimmed area.
class QX_SelectedView : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    // One row of a list; its children are the rows of the next list when it is chosen.
    // One list: rows without children. Two lists: {list-1 text: list-2 texts}. Three lists:
    // {province: {city: [district]}}, in the order the caller gives.
    struct Item {
        QString title;
        QList<Item> children;
    };
    using ResultBlock = std::function<void(const QString &text)>;
    using AreaCodeResolver = std::function<QString(const QString &areaRealName)>;

    static constexpr int kRowHeight = 40;
    static constexpr int kPanelHeight = 240;

    // List form: viewType 0 one list, 1 two lists, 2 three lists (other values build no list);
    // moveType 0-3 is the linkage between lists; `current` the texts to preselect (may be empty).
    QX_SelectedView(quint64 viewType, quint64 moveType, const QList<Item> &datasource,
                    const QStringList &currentSelected, QWidget *parent = nullptr);
    // One list of texts.
    QX_SelectedView(quint64 viewType, quint64 moveType, const QStringList &datasource,
                    const QStringList &currentSelected, QWidget *parent = nullptr);
    // Date form, starting at the day and time `date` reads in its own zone (a row's date as
    // NSDate_Common::stringToDate reads it shows that day in every zone); an invalid date starts at
    // now, the device's day.
    QX_SelectedView(const QString &titleText, const QDateTime &date,
                    QX_KitDatePicker::Mode datePickerMode, QWidget *parent = nullptr);

    static QX_SelectedView *initWithViewType(quint64 viewType, quint64 moveType,
                                             const QList<Item> &datasource,
                                             const QStringList &currentSelected) {
        return new QX_SelectedView(viewType, moveType, datasource, currentSelected);
    }
    static QX_SelectedView *initDatePickerWithTitleText(const QString &titleText,
                                                        const QDateTime &date,
                                                        QX_KitDatePicker::Mode mode) {
        return new QX_SelectedView(titleText, date, mode);
    }

    // Builds the three-list data from rows of (province, city, district), keeping first-seen order.
    [[nodiscard]] static QList<Item> areaTree(const QList<QStringList> &rows);

    // Where the area code of "province,city,district" comes from (the reference database).
    static void setAreaCodeResolver(AreaCodeResolver resolver);

    void setViewTitleWithTitleString(const QString &title, const QString &completedButtonTitle);
    void setBackGroundViewFrame(const QRect &backGroundViewFrame, const QRect &backButtonFrame);
    void getResultStringWithBlock(ResultBlock block) { outString_ = std::move(block); }
    void setOutString(ResultBlock block) { outString_ = std::move(block); }
    void getResultCodeWithBlock(ResultBlock block) { outCode_ = std::move(block); }

    // Removes the sheet (it is deleted once control returns to the event loop). Safe to call
    // more than once, and from inside the result blocks.
    void removeAction();
    void completeButtonAction();

    // What the sheet holds and shows.
    [[nodiscard]] quint64 viewTypes() const { return viewTypes_; }
    [[nodiscard]] quint64 moveTypes() const { return moveTypes_; }
    [[nodiscard]] double listViewWidth() const { return listViewWidth_; }
    [[nodiscard]] QStringList datasourceArray() const { return rows_[0]; }
    [[nodiscard]] QStringList rowsOfList(int list) const;
    [[nodiscard]] int listCount() const;
    [[nodiscard]] ScrollView *scrollViewOfList(int list) const;
    [[nodiscard]] ScrollView *scrollViewWithTag(int tag) const;
    [[nodiscard]] QWidget *tableViewWithTag(int tag) const;
    // The row of a list at its scroll offset (offset ÷ 40).
    [[nodiscard]] int chosenRowOfList(int list) const;
    [[nodiscard]] qint64 currentListOneIndex() const { return currentListOneIndex_; }
    [[nodiscard]] qint64 currentThreeOneIndex() const { return currentThreeOneIndex_; }
    [[nodiscard]] qint64 currentThreeTwoIndex() const { return currentThreeTwoIndex_; }
    [[nodiscard]] QX_KitButton *backButton() const { return backButton_; }
    [[nodiscard]] QWidget *backGroundView() const { return backGroundView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QX_KitButton *completeButton() const { return completeButton_; }
    [[nodiscard]] QX_KitDatePicker *datePicker() const { return datePicker_; }
    [[nodiscard]] QX_KitPickerToolbar *toolbar() const { return toolbar_; }

    // Scroll events of the lists.
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) override;

    void setVisible(bool visible) override;

private:
    // Lays the sheet over the whole window of the widget it is opened in.
    void placeOverWindow();
    void holdTheKeyboard();
    void layoutRemoveButton();
    void addListTableViewsWithViewType(quint64 viewType, quint64 moveType,
                                       const QList<Item> &datasource, const QStringList &current);
    void setListTableViewWithViewType(const QStringList &current);
    void setScrollView(ScrollView *scrollView, int scrollTag, QWidget *table, int tableTag);
    void setUpDatePickerWithDatePickerMode(QX_KitDatePicker::Mode mode, const QDateTime &date);
    void setUpToolBarWithTitle(const QString &title);

    void SetOnlyMakeContentOffsetWithScrollView(ScrollView *scrollView);
    void calculationContentOffsetWithScrollView(ScrollView *scrollView);
    void getDatasourceWithKey(const QString &key, qint64 index);
    void listTwoRefreshAndScrollToPosition();
    void listThressRefreshAndScrollToPosition();
    // Sets a list's rows, sizes its table and scroll content, and scrolls it to `row`.
    void setRows(int list, const QStringList &rows);
    void scrollListToRow(int list, int row, bool animated);
    [[nodiscard]] int listOf(const ScrollView *scrollView) const;
    [[nodiscard]] const Item *lastItemTitled(const QList<Item> &items, const QString &title) const;
    [[nodiscard]] static QStringList titlesOf(const QList<Item> &items);
    [[nodiscard]] QString chosenTextOfList(int list) const;

    quint64 viewTypes_ = 0;
    quint64 moveTypes_ = 0;
    double listViewWidth_ = 0;
    QList<Item> allDatasourceArray_;
    QStringList rows_[3];
    ScrollView *scrollViews_[3] = {nullptr, nullptr, nullptr};
    QWidget *tables_[3] = {nullptr, nullptr, nullptr};
    qint64 currentListOneIndex_ = 0;
    qint64 currentThreeOneIndex_ = 0;
    qint64 currentThreeTwoIndex_ = 0;
    ResultBlock outString_;
    ResultBlock outCode_;
    QX_KitButton *backButton_ = nullptr;
    QWidget *backGroundView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QX_KitButton *completeButton_ = nullptr;
    QX_KitDatePicker *datePicker_ = nullptr;
    QX_KitPickerToolbar *toolbar_ = nullptr;
    // The screen (or view of one) it belongs to: the one it was opened in, else the window's
    // front screen as it showed.
    QPointer<QWidget> openedIn_;
    bool dateForm_ = false;
    bool removed_ = false;
};
