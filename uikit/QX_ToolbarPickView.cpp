/*
 * Builds a bottom panel with a toolbar over either text wheels or a date picker, and hands the
 * outcome to a delegate. The constructors classify the data, create the picker, then size the
 * panel and add the toolbar. The wheels pull their rows and texts through callbacks that read
 * plistArray_ and the isLevel flags, and a turned wheel comes back through didSelectRow. That
 * either stores a result at once or, for map data, remembers the two parts until doneClick joins
 * them. Both doneClick and remove report to the delegate first and then schedule the panel's
 * deletion.
 */
#include "uikit/QX_ToolbarPickView.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_KitPickerView.h"
#include "uikit/QX_KitScreen.h"

#include <QPointer>

namespace {
constexpr int kToolbarHeight = 40;
constexpr int kPickerHeight = 216;
constexpr int kNavigationLift = 50;
}  // namespace

QX_ToolbarPickView::QX_ToolbarPickView(const QString &titleText, const QString &plistName,
                                       bool isHaveNavControler)
    : titleText_(titleText), plistName_(plistName), isHaveNavControler_(isHaveNavControler) {
    plistArray_ = getPlistArrayByplistName(plistName);
    // The flags must be set before the picker gets its data source, because the callbacks choose
    // wheel and row counts by them. The frame comes after the picker, whose set-up fixes
    // pickeviewHeight_.
    setArrayClass(plistArray_);
    setUpPickView();
    setFrameWith(isHaveNavControler);
    setUpToolBar(titleText);
    Overlay::install(this, {[this] { doneClick(); }, [this] { remove(); }});
}

QX_ToolbarPickView::QX_ToolbarPickView(const QString &titleText, const QVariantList &array,
                                       bool isHaveNavControler, qint64 linkageStutas)
    : titleText_(titleText), plistArray_(array), linkageStutas_(linkageStutas),
      isHaveNavControler_(isHaveNavControler) {
    setArrayClass(plistArray_);
    setUpPickView();
    setFrameWith(isHaveNavControler);
    setUpToolBar(titleText);
    Overlay::install(this, {[this] { doneClick(); }, [this] { remove(); }});
}

QX_ToolbarPickView::QX_ToolbarPickView(const QString &titleText, const QDateTime &date,
                                       QX_KitDatePicker::Mode datePickerMode,
                                       bool isHaveNavControler)
    : titleText_(titleText), isHaveNavControler_(isHaveNavControler) {
    // This form leaves pickerView_ null and the isLevel flags false, which is how the other
    // methods tell it from the wheel forms.
    datePicker_ = new QX_KitDatePicker(datePickerMode, this);
    datePicker_->setLocale(QLocale(QStringLiteral("zh_CN")));
    // An invalid date leaves the picker at the date it starts with.
    if (date.isValid()) {
        datePicker_->setDate(date);
    }
    pickeviewHeight_ = kPickerHeight;
    datePicker_->setGeometry(0, kToolbarHeight, QX_KitScreen::width(), pickeviewHeight_);
    setFrameWith(isHaveNavControler);
    setUpToolBar(titleText);
    Overlay::install(this, {[this] { doneClick(); }, [this] { remove(); }});
}

QVariantList QX_ToolbarPickView::getPlistArrayByplistName(const QString &plistName) const {
    const QString path = Container::bundleFile(plistName + QStringLiteral(".plist"));
    if (path.isEmpty()) {
        return {};
    }
    // A missing or damaged file gives an empty picker.
    const std::optional<QVariant> value = PropertyList::readFile(path);
    return value ? value->toList() : QVariantList();
}

// The last element alone decides the shape of the whole list, so the elements are expected to be
// of one kind. An empty list or another type sets no flag, and the picker then has no wheels.
void QX_ToolbarPickView::setArrayClass(const QVariantList &array) {
    if (array.isEmpty()) {
        return;
    }
    const QVariant &last = array.last();
    if (last.typeId() == QMetaType::QVariantList || last.typeId() == QMetaType::QStringList) {
        isLevelArray_ = true;
    } else if (last.typeId() == QMetaType::QString) {
        isLevelString_ = true;
    } else if (last.typeId() == QMetaType::QVariantMap) {
        isLevelDic_ = true;
    }
}

void QX_ToolbarPickView::setUpPickView() {
    pickerView_ = new QX_KitPickerView(this);
    pickerView_->setObjectName(QStringLiteral("toolbarPickerWheels"));
    // A child widget does not paint its palette's Window colour by itself; without this the white
    // set below, or a later setPickViewColer, would not fill the background.
    pickerView_->setAutoFillBackground(true);
    QPalette palette = pickerView_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pickerView_->setPalette(palette);
    pickeviewHeight_ = kPickerHeight;
    pickerView_->setGeometry(0, kToolbarHeight, QX_KitScreen::width(), pickeviewHeight_);
    QX_KitPickerView::DataSource source;
    source.numberOfComponents = [this] {
        if (isLevelArray_) {
            return int(plistArray_.size());
        }
        if (isLevelDic_) {
            return 2;
        }
        return isLevelString_ ? 1 : 0;
    };
    source.numberOfRowsInComponent = [this](int component) { return rowsIn(component); };
    source.titleForRow = [this](int row, int component) { return textAt(row, component); };
    source.didSelectRow = [this](int row, int component) { didSelectRow(row, component); };
    pickerView_->setDataSource(source);
}

void QX_ToolbarPickView::setUpToolBar(const QString &title) {
    toolbar_ = new QX_KitPickerToolbar(title, this);
    toolbar_->setGeometry(0, 0, QX_KitScreen::width(), kToolbarHeight);
    connect(toolbar_, &QX_KitPickerToolbar::done, this, &QX_ToolbarPickView::doneClick);
}

// Reads pickeviewHeight_, so the picker's height has to be settled first. On a screen 800 high the
// panel is 216 + 40 = 256 high and starts at 544, or at 494 when lifted for the navigation
// controller.
void QX_ToolbarPickView::setFrameWith(bool isHaveNavControler) {
    const int h = pickeviewHeight_;
    int y = QX_KitScreen::height() - h - kToolbarHeight;
    if (isHaveNavControler) {
        y -= kNavigationLift;
    }
    setGeometry(0, y, QX_KitScreen::width(), h + kToolbarHeight);
}

// An index out of range yields an empty map and so an empty key. QVariantMap is sorted, so a map
// with several keys would answer with its smallest, not the first one written.
QString QX_ToolbarPickView::keyAt(int index) const {
    const QVariantMap map = plistArray_.value(index).toMap();
    return map.isEmpty() ? QString() : map.firstKey();
}

// Looks the key up from the front, so when two maps share a key the earlier one supplies the
// second level. An unknown key gives an empty list, which makes the second wheel empty.
QStringList QX_ToolbarPickView::secondLevelOf(const QString &key) const {
    for (const QVariant &element : plistArray_) {
        const QVariantMap map = element.toMap();
        if (!map.isEmpty() && map.firstKey() == key) {
            return map.first().toStringList();
        }
    }
    return {};
}

int QX_ToolbarPickView::rowsIn(int component) const {
    if (isLevelArray_) {
        return int(plistArray_.value(component).toList().size());
    }
    if (isLevelString_) {
        return component == 0 ? int(plistArray_.size()) : 0;
    }
    if (isLevelDic_) {
        if (component == 0) {
            return int(plistArray_.size());
        }
        // The second wheel's length depends on where the first one stands, so it must be reloaded
        // whenever the first moves. A negative row, meaning no selection, counts as row 0.
        return int(secondLevelOf(keyAt(qMax(0, pickerView_->selectedRowInComponent(0)))).size());
    }
    return 0;
}

QString QX_ToolbarPickView::textAt(int row, int component) const {
    if (isLevelArray_) {
        return plistArray_.value(component).toList().value(row).toString();
    }
    if (isLevelString_) {
        return plistArray_.value(row).toString();
    }
    if (isLevelDic_) {
        if (component == 0) {
            return keyAt(row);
        }
        return secondLevelOf(keyAt(qMax(0, pickerView_->selectedRowInComponent(0)))).value(row);
    }
    return {};
}

// The texts are joined without a separator: wheels standing at "A", "B" and "C" give "ABC".
QString QX_ToolbarPickView::joinedSelection() const {
    QString joined;
    for (int c = 0; c < pickerView_->numberOfComponents(); ++c) {
        joined += pickerView_->titleForSelectedRow(c);
    }
    return joined;
}

// The flag tells a stored empty text from no result yet, so doneClick does not replace an empty
// result with the wheels' texts.
void QX_ToolbarPickView::setResult(const QString &text) {
    resultString_ = text;
    hasResult_ = true;
}

void QX_ToolbarPickView::didSelectRow(int row, int component) {
    if (isLevelDic_) {
        // The two-level answer is put together on completion from what the wheels hold.
        if (component == 0) {
            // Reload before selecting: the new key may have a list of another length, and row 0
            // has to be chosen among the new rows.
            pickerView_->reloadComponent(1);
            pickerView_->selectRow(0, 1, true);
            state_ = keyAt(row);
            // A city picked under the previous key no longer belongs to the new one.
            city_.clear();
        } else {
            city_ = secondLevelOf(keyAt(pickerView_->selectedRowInComponent(0))).value(row);
            // The second wheel was turned while the first was left alone, so the first part comes
            // from the preselected key or, without one, from the first map.
            if (state_.isEmpty()) {
                state_ = str0_.isEmpty() ? keyAt(0) : str0_;
            }
        }
    } else if (isLevelString_) {
        setResult(textAt(row, component));
    } else if (isLevelArray_) {
        if (linkageStutas_ == 1) {
            setResult(QString());
        } else {
            // With mode 2 and at least three wheels, turning the middle one takes the third to the
            // same row: row 3 in the middle asks for row 3 on the right.
            if (linkageStutas_ == 2 && component == 1 && pickerView_->numberOfComponents() > 2) {
                pickerView_->selectRow(row, 2, true);
                pickerView_->reloadComponent(2);
                // The third column answers with its text at the picked row; a shorter column has
                // none there (the wheel itself stops at its last row).
                setResult(pickerView_->titleForSelectedRow(0) + pickerView_->titleForSelectedRow(1) +
                          textAt(row, 2));
                return;
            }
            setResult(joinedSelection());
        }
    }
}

void QX_ToolbarPickView::show() {
    Window *window = Application::shared().keyWindow();
    if (window) {
        // It belongs to the screen in front as it opens, and goes as by Escape when that goes.
        QWidget *screen = ScreenBound::screenOf(window);
        // setParent hands ownership to the window and also hides the widget, so the call to show
        // has to come after it.
        setParent(window);
        if (screen && screen != window) {
            ScreenBound::bind(this, screen, [this] { remove(); });
        }
    }
    raise();
    QWidget::show();
}

void QX_ToolbarPickView::remove() {
    resultString_.clear();
    hasResult_ = false;
    // The delegate may delete this view during the call; the guarded pointer must be tested before
    // any member is touched again.
    QPointer<QX_ToolbarPickView> self(this);
    if (auto *delegate = delegate_.get()) {
        delegate->toobarDonBtnHaveClick(this, QString());
    }
    if (self && !removed_) {
        // Marks the closing as begun, so that a second remove or done does not repeat the
        // teardown. deleteLater lets the calls still running on this object finish first.
        removed_ = true;
        hide();
        deleteLater();
    }
}

// A result stored by an earlier turn is reported as it stands; otherwise it is built here from the
// wheels or the date. For an untouched picker over {North: [A, B]} with nothing preselected, the
// parts are "North" and "A", giving "NorthA".
void QX_ToolbarPickView::doneClick() {
    if (pickerView_ && !hasResult_) {
        if (isLevelString_) {
            setResult(pickerView_->titleForSelectedRow(0));
        } else if (isLevelArray_) {
            setResult(joinedSelection());
        } else if (isLevelDic_) {
            if (state_.isEmpty()) {
                state_ = str0_.isEmpty() ? keyAt(0) : str0_;
                city_ = secondLevelOf(state_).value(0);
            } else if (city_.isEmpty()) {
                // Turning the first wheel cleared city_ and sent the second wheel to row 0, so the
                // first text under the current key completes the answer.
                city_ = secondLevelOf(keyAt(pickerView_->selectedRowInComponent(0))).value(0);
            }
            setResult(state_ + city_);
        }
    } else if (datePicker_) {
        setResult(datePicker_->date().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                  QStringLiteral(" +0000"));
    }
    QPointer<QX_ToolbarPickView> self(this);
    if (auto *delegate = delegate_.get()) {
        delegate->toobarDonBtnHaveClick(this, resultString_);
    }
    // The first callback may have deleted the view, so nothing of it, delegate_ included, can be
    // read before this test. The delegate is then fetched anew because the callback may also have
    // changed it.
    if (!self) {
        return;
    }
    if (auto *delegate = delegate_.get()) {
        delegate->pickerViewDoneBtnClicked(this);
    }
    if (self && !removed_) {
        removed_ = true;
        hide();
        deleteLater();
    }
}

void QX_ToolbarPickView::selectRow(int row, int component, bool animated) {
    if (!pickerView_) {
        return;
    }
    pickerView_->selectRow(row, component, animated);
    pickerView_->reloadComponent(component);
}

// Applies to map data only and needs both texts. The first wheel moves before the second is
// reloaded, so that the row of str1 is looked for and selected among the rows of str0. With [{A:
// [x]}, {B: [y, z]}], "B" and "z" select row 1 in both wheels. A str1 that is not in the list
// leaves the second wheel's row unselected here.
void QX_ToolbarPickView::selectComponent0WithStr0(const QString &str0, const QString &str1) {
    if (!isLevelDic_ || str0.isEmpty() || str1.isEmpty() || !pickerView_) {
        return;
    }
    str0_ = str0;
    str1_ = str1;
    for (int i = 0; i < plistArray_.size(); ++i) {
        if (keyAt(i) == str0) {
            pickerView_->selectRow(i, 0, true);
            break;
        }
    }
    pickerView_->reloadComponent(1);
    const int row = int(secondLevelOf(str0).indexOf(str1));
    if (row >= 0) {
        pickerView_->selectRow(row, 1, true);
    }
    pickerView_->reloadComponent(1);
}

void QX_ToolbarPickView::setPickViewColer(const QColor &color) {
    // At most one of the two pickers exists; the cast gives both branches a common pointer type.
    QWidget *target = pickerView_ ? static_cast<QWidget *>(pickerView_) : datePicker_;
    if (!target) {
        return;
    }
    QPalette palette = target->palette();
    palette.setColor(QPalette::Window, color);
    target->setPalette(palette);
}

void QX_ToolbarPickView::setTintColor(const QColor &color) { toolbar_->setTintColor(color); }

void QX_ToolbarPickView::setToolbarTintColor(const QColor &color) { toolbar_->setBarTintColor(color); }
