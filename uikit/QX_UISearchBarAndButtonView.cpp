/*
 * Combines a search field, its keyboard toolbar and a search button, and turns their signals into
 * delegate calls. The button and the Return key both end in searchBtnClicked, which drops the
 * focus before reporting; edits go straight to the delegate with the current text. The search
 * field is created first because the keyboard toolbar is attached to it and the focus handling
 * relies on it.
 */
#include "uikit/QX_UISearchBarAndButtonView.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_SearchKeyword.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

namespace {

// The magnifier at the start of the search bar.
QIcon magnifierIcon() {
    // Drawn at double size in plain pixels. The ratio of 2 is set only after painting, so the
    // coordinates below are not scaled and the icon measures 14 by 14 points.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(142, 142, 147), 2.4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(5, 5, 13, 13));
    painter.drawLine(QPointF(16.5, 16.5), QPointF(23, 23));
    // Painting has to be finished before the pixmap is altered and copied into the icon.
    painter.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

}  // namespace

QX_UISearchBarAndButtonView::QX_UISearchBarAndButtonView(const QRect &frame,
                                                         const QRect &searchBarFrame,
                                                         const QRect &buttonFrame, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    addSearchBarAndButtonWithSearchBarFrame(searchBarFrame, buttonFrame);
}

void QX_UISearchBarAndButtonView::addSearchBarAndButtonWithSearchBarFrame(
    const QRect &searchBarFrame, const QRect &buttonFrame) {
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setGeometry(searchBarFrame);
    searchBar_->setFont(QX_KitScreen::systemFont(14));
    searchBar_->setPlaceholderText(QStringLiteral("输入项目关键字、公司名称"));
    searchBar_->setClearButtonEnabled(true);
    QX_SearchKeyword::limit(searchBar_);
    searchBar_->addAction(magnifierIcon(), QLineEdit::LeadingPosition);
    searchBar_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 1px solid rgb(191, 191, 191); border-radius: 5px;"
        " padding: 0 4px; color: rgb(34, 34, 34); }"));
    auto *opacity = new QGraphicsOpacityEffect(searchBar_);
    opacity->setOpacity(0.8);
    // The widget takes ownership of the effect, so it is not deleted by hand.
    searchBar_->setGraphicsEffect(opacity);
    connect(searchBar_, &QLineEdit::returnPressed, this,
            &QX_UISearchBarAndButtonView::searchBarSearchButtonClicked);
    // textEdited follows the user's edits and stays silent on setText, so text set by code is not
    // reported to the delegate.
    connect(searchBar_, &QLineEdit::textEdited, this,
            &QX_UISearchBarAndButtonView::searchBarTextDidChange);

    keyboardView_ = new QX_KeyboardInputView(QRect(0, 0, QX_KitScreen::width(), 30), this);
    // The toolbar view reports to this widget, which answers its request to close the keyboard in
    // dismissInputKeyBoard.
    keyboardView_->setKeyBoardDelegate(this);
    keyboardView_->attachToInput(searchBar_);

    searchBtn_ = new QX_KitButton(this);
    searchBtn_->setObjectName(QStringLiteral("searchBtn"));
    searchBtn_->setGeometry(buttonFrame);
    searchBtn_->setCornerRadius(5);
    searchBtn_->setBackgroundColor(QX_KitScreen::accentBlue());
    searchBtn_->setTitle(QStringLiteral("搜索"));
    searchBtn_->setTitleColor(Qt::white);
    searchBtn_->setFont(QX_KitScreen::systemFont(16));
    // The signal carries a checked state, not the sender, so the lambda supplies the button that
    // tells the delegate where the search came from.
    connect(searchBtn_, &QAbstractButton::clicked, this,
            [this] { searchBtnClicked(searchBtn_); });
}

void QX_UISearchBarAndButtonView::setButtonBackGroundColorWithColor(const QColor &) {
    searchBtn_->setBackgroundColor(Qt::white);
    searchBtn_->setTitleColor(Qt::black);
    searchBtn_->setFont(QX_KitScreen::systemFont(14));
}

void QX_UISearchBarAndButtonView::dismissInputKeyBoard() { searchBar_->clearFocus(); }

void QX_UISearchBarAndButtonView::searchBtnClicked(QPushButton *sender) {
    // Focus goes first, so the field has already given it up when the delegate reacts, for
    // instance by opening another screen.
    searchBar_->clearFocus();
    if (auto *delegate = delegate_.get()) {
        delegate->searchBtnAction(sender);
    }
}

void QX_UISearchBarAndButtonView::searchBarSearchButtonClicked() { searchBtnClicked(nullptr); }

void QX_UISearchBarAndButtonView::searchBarTextDidChange(const QString &searchText) {
    if (auto *delegate = delegate_.get()) {
        delegate->searchBtnActionSearchBar(searchBar_, searchText);
    }
}

// A press that reaches the header itself, beside its controls, ends the text entry. The event
// still goes to the base class for its usual handling.
void QX_UISearchBarAndButtonView::mousePressEvent(QMouseEvent *event) {
    searchBar_->clearFocus();
    QWidget::mousePressEvent(event);
}
