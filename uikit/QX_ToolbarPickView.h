#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KitDatePicker.h"

#include <QDateTime>
#include <QVariantList>
#include <QWidget>

class QX_KitPickerToolbar;
class QX_KitPickerView;
class QX_ToolbarPickView;

class QX_ToolbarPickViewDelegate {
public:
    virtual ~QX_ToolbarPickViewDelegate() = default;
    virtual void toobarDonBtnHaveClick(QX_ToolbarPickView *pickView, const QString &resultString) {
        Q_UNUSED(pickView)
        Q_UNUSED(resultString)
    }
    virtual void pickerViewDoneBtnClicked(QX_ToolbarPickView *pickView) { Q_UNUSED(pickView) }
};

// A wheel picker (or date picker) under a 40-point toolbar at the bottom of the key window,
// reporting the picked text to its delegate. Data: a list of lists (one wheel per list), a list
// of texts (one wheel), or a list of one-key maps {first level: [second level]} (two linked
// wheels). While it is up it holds the keyboard (Overlay): Enter is the done button, Escape
// removes it. No screen shows it: nothing in the app builds one, only its own tests
// (QX_ToolbarPickView_test).
class QX_ToolbarPickView : public QWidget {
    Q_OBJECT
public:
    // From the bundle property list `plistName` (without ".plist").
    QX_ToolbarPickView(const QString &titleText, const QString &plistName, bool isHaveNavControler);
    QX_ToolbarPickView(const QString &titleText, const QVariantList &array, bool isHaveNavControler,
                       qint64 linkageStutas);
    QX_ToolbarPickView(const QString &titleText, const QDateTime &date,
                       QX_KitDatePicker::Mode datePickerMode, bool isHaveNavControler);

    void setDelegate(QX_ToolbarPickViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_ToolbarPickViewDelegate *delegate() const { return delegate_.get(); }

    void show();
    void remove();
    void doneClick();
    void selectRow(int row, int component, bool animated);
    void selectComponent0WithStr0(const QString &str0, const QString &str1);
    void setPickViewColer(const QColor &color);
    void setTintColor(const QColor &color);
    void setToolbarTintColor(const QColor &color);

    [[nodiscard]] QString resultString() const { return resultString_; }
    [[nodiscard]] bool hasResult() const { return hasResult_; }
    [[nodiscard]] QVariantList plistArray() const { return plistArray_; }
    [[nodiscard]] QX_KitPickerView *pickerView() const { return pickerView_; }
    [[nodiscard]] QX_KitDatePicker *datePicker() const { return datePicker_; }
    [[nodiscard]] QX_KitPickerToolbar *toolbar() const { return toolbar_; }

private:
    void setArrayClass(const QVariantList &array);
    void setUpPickView();
    void setUpToolBar(const QString &title);
    void setFrameWith(bool isHaveNavControler);
    [[nodiscard]] QVariantList getPlistArrayByplistName(const QString &plistName) const;
    [[nodiscard]] int rowsIn(int component) const;
    [[nodiscard]] QString textAt(int row, int component) const;
    [[nodiscard]] QStringList secondLevelOf(const QString &key) const;
    [[nodiscard]] QString keyAt(int index) const;
    [[nodiscard]] QString joinedSelection() const;
    void didSelectRow(int row, int component);
    void setResult(const QString &text);

    WeakDelegate<QX_ToolbarPickViewDelegate> delegate_;
    QString titleText_;
    QString plistName_;
    QVariantList plistArray_;
    bool isLevelArray_ = false;
    bool isLevelString_ = false;
    bool isLevelDic_ = false;
    qint64 linkageStutas_ = 0;
    QString str0_;
    QString str1_;
    QString state_;
    QString city_;
    QX_KitPickerToolbar *toolbar_ = nullptr;
    QX_KitPickerView *pickerView_ = nullptr;
    QX_KitDatePicker *datePicker_ = nullptr;
    bool isHaveNavControler_ = false;
    int pickeviewHeight_ = 216;
    QString resultString_;
    bool hasResult_ = false;
    bool removed_ = false;
};
