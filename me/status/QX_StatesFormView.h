#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QX_FieldButton;
class QX_SelectedView;

// The common part of the status forms (study, training, work, work experience): full-width
// 40-point rows at a pitch of 41 with their title in the left third, tagged 100 upwards; the date
// sheet of the time row; read-only rows; and a tap on the form's background ending the typing.
class QX_StatesFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kRowPitch = 41;
    static constexpr int kFirstTag = 100;

    QX_StatesFormView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QX_FieldButton *row(int tag) const;
    [[nodiscard]] QList<QX_FieldButton *> rows() const { return rows_; }
    // The row's right field; "" for a tag without a row.
    [[nodiscard]] QString text(int tag) const;
    void setText(int tag, const QString &text);
    // Writes `value` into its row only when it is not blank (a blank value leaves the row as it is).
    void fillText(int tag, const QString &value);

    // The date-only sheet "选择时间", starting at the row's "yyyy-MM-dd" text (today when the row is
    // empty or unreadable); the picked date's first ten characters become the row's text.
    QX_SelectedView *chooseDateForRow(int tag, const QString &title);
    [[nodiscard]] QX_SelectedView *selectView() const;
    void setSelectView(QX_SelectedView *sheet);

    // Ends the typing in every row (and in the subclass's own inputs).
    virtual void resignFormFirstResponder();

protected:
    // The next row, below the last one; a tap on it first ends the typing, then reaches rowTapped.
    QX_FieldButton *addRow(const QString &title);
    // A row of a read-only form: no tap, no typing, no arrow, its text `shift` points further right.
    static void makeInert(QX_FieldButton *row, int shift);
    [[nodiscard]] int nextRowY() const { return int(rows_.size()) * kRowPitch; }
    virtual void rowTapped(int tag) { Q_UNUSED(tag) }

    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QX_FieldButton *> rows_;
    QPointer<QX_SelectedView> selectView_;
};
