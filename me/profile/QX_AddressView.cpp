#include "me/profile/QX_AddressView.h"

#include "me/profile/QX_ProfileRow.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitScreen.h"

#include <QEvent>
#include <QLabel>
#include <QTextEdit>

QX_AddressView::QX_AddressView(const QRect &frame, const QString &historyAddressString, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    // "area street": the area names hold no space, so the first space ends the area and the
    // street is all that follows, its own spaces kept. A text without a space is an area alone:
    // shown as the street too, a save without changes would write it twice.
    const qsizetype space = historyAddressString.indexOf(QLatin1Char(' '));
    cityAddrStr_ = space < 0 ? historyAddressString : historyAddressString.left(space);
    detailAddrStr_ = space < 0 ? QString() : historyAddressString.mid(space + 1).trimmed();

    cityBtn_ = QX_ProfileRow::create(this, QRect(0, 0, w, 50), QStringLiteral("选择城市"), 100);
    cityBtn_->setObjectName(QStringLiteral("cityBtn"));
    cityBtn_->rightTf()->setText(cityAddrStr_);
    connect(cityBtn_, &QPushButton::clicked, this, [this] {
        endEditing();
        if (QX_AddressViewDelegate *d = delegate_.get()) {
            d->addressViewCityButtonClicked(cityBtn_);
        }
    });

    addrTv_ = new QTextEdit(this);
    addrTv_->setObjectName(QStringLiteral("addrTv"));
    addrTv_->setGeometry(0, 51, w, 100);
    addrTv_->setFont(QX_KitScreen::systemFont(14));
    addrTv_->setAcceptRichText(false);
    addrTv_->setStyleSheet(QStringLiteral("QTextEdit { padding: 10px 5px; background: white; color: #999999; border: none; }"));
    addrTv_->setPlainText(detailAddrStr_);
    addrTv_->installEventFilter(this);

    placeholder_ = new QLabel(QStringLiteral("详细地址"), addrTv_);
    placeholder_->setGeometry(10, 5, w / 4, 30);
    placeholder_->setFont(QX_KitScreen::systemFont(14));
    placeholder_->setStyleSheet(QStringLiteral("color: #c7c7cd;"));
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    placeholder_->setVisible(detailAddrStr_.isEmpty());
}

bool QX_AddressView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == addrTv_) {
        if (event->type() == QEvent::FocusIn) {
            placeholder_->hide();
        } else if (event->type() == QEvent::FocusOut) {
            placeholder_->setVisible(addrTv_->toPlainText().isEmpty());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QX_AddressView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}

void QX_AddressView::endEditing() {
    addrTv_->clearFocus();
}

QX_SelectedView *QX_AddressView::addressViewChooseArea(const QList<QX_SelectedView::Item> &tree,
                                                       const QStringList &current, const QString &title,
                                                       QX_SelectedView::ResultBlock chosen,
                                                       QX_SelectedView::ResultBlock code) {
    if (selectView_) {
        selectView_->removeAction();
    }
    auto *sheet = new QX_SelectedView(2, 2, tree, current, QX_FormScrollView::fixedParent(this));
    sheet->setObjectName(QStringLiteral("areaSheet"));
    sheet->setViewTitleWithTitleString(title, QStringLiteral("完成"));
    sheet->getResultStringWithBlock(std::move(chosen));
    sheet->getResultCodeWithBlock(std::move(code));
    sheet->show();
    sheet->raise();
    selectView_ = sheet;
    return sheet;
}
