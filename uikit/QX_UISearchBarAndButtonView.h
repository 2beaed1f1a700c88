#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QLineEdit>
#include <QWidget>

class QX_KitButton;
class QPushButton;

class QX_UISearchBarButtonViewDelegate {
public:
    virtual ~QX_UISearchBarButtonViewDelegate() = default;
    // A search was asked for: `button` is the "搜索" button, or null for the keyboard's search key.
    virtual void searchBtnAction(QPushButton *button) { Q_UNUSED(button) }
    // Every change of the search text.
    virtual void searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) {
        Q_UNUSED(searchBar)
        Q_UNUSED(searchText)
    }
};

// The search header: a rounded white search bar with the keyboard toolbar, and a blue "搜索"
// button. It reports searches and text changes to its delegate and filters or stores nothing.
class QX_UISearchBarAndButtonView : public QWidget, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    QX_UISearchBarAndButtonView(const QRect &frame, const QRect &searchBarFrame,
                                const QRect &buttonFrame, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] QX_KitButton *searchBtn() const { return searchBtn_; }
    [[nodiscard]] QX_KeyboardInputView *keyboardInputView() const { return keyboardView_; }

    void setDelegate(QX_UISearchBarButtonViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_UISearchBarButtonViewDelegate *delegate() const { return delegate_.get(); }

    // Makes the button white with a black 14-point title; the colour given is not used.
    void setButtonBackGroundColorWithColor(const QColor &color);

    void dismissInputKeyBoard() override;

    // The button's action, the keyboard's search key and the text-change report.
    void searchBtnClicked(QPushButton *sender);
    void searchBarSearchButtonClicked();
    void searchBarTextDidChange(const QString &searchText);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void addSearchBarAndButtonWithSearchBarFrame(const QRect &searchBarFrame,
                                                 const QRect &buttonFrame);

    QLineEdit *searchBar_ = nullptr;
    QX_KitButton *searchBtn_ = nullptr;
    QX_KeyboardInputView *keyboardView_ = nullptr;
    WeakDelegate<QX_UISearchBarButtonViewDelegate> delegate_;
};
