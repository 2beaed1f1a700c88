/*
 * Shows one selectable resource as a table row with a check button, the course name and a small
 * picture at the right edge. Each fill rebuilds these widgets from the entity, and a click only
 * passes the row's tag to the delegate. The cell never changes the entity, so a new selection
 * needs another setValueWithEntity call to show its icon.
 */
#include "schedule/resources/QX_RunSelectShareResCell.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kShareResCellHeight = 40;
const QString kShareResUnticked = QStringLiteral("weixuanzhong");
const QString kShareResTicked = QStringLiteral("xuanzhong");
}  // namespace

QX_RunSelectShareResCell::QX_RunSelectShareResCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {}

void QX_RunSelectShareResCell::setValueWithEntity(const QX_RunSelectShareResEntity &entity) {
    // The three parts are dropped and made anew each time, so a reused row carries nothing over.
    // Deleted later: the old check button may be the one whose click is being handled.
    for (QWidget *old : {static_cast<QWidget *>(selectedBtn_), static_cast<QWidget *>(introduceLabel_),
                         static_cast<QWidget *>(imgView_)}) {
        // All three pointers are null on the first fill.
        if (old) {
            // Deletion waits for the event loop, so hiding keeps the old widgets from showing
            // beside the new ones.
            old->hide();
            old->deleteLater();
        }
    }
    const int w = QX_BaseViewController::screenSize().width();

    selectedBtn_ = new QPushButton(contentView());
    selectedBtn_->setObjectName(QStringLiteral("shareResCheck"));
    selectedBtn_->setGeometry(0, 0, 40, 40);
    selectedBtn_->setFlat(true);
    selectedBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    selectedBtn_->setCheckable(true);
    selectedBtn_->setChecked(entity.isSelect);
    selectedBtn_->setIcon(QIcon(Images::named(entity.isSelect ? kShareResTicked : kShareResUnticked)));
    selectedBtn_->setIconSize(QSize(20, 20));  // 10-point insets on each side
    connect(selectedBtn_, &QPushButton::clicked, this, [this] { selectedBtnClicked(); });
    selectedBtn_->show();

    introduceLabel_ = new QLabel(contentView());
    // A course name containing markup is shown literally.
    introduceLabel_->setTextFormat(Qt::PlainText);
    introduceLabel_->setFont(QX_KitScreen::systemFont(15));
    // The label ends where the picture starts: at w = 375 it runs from 40 to 350.
    introduceLabel_->setGeometry(40, 5, w - 65, 30);
    introduceLabel_->setText(entity.courseName);
    introduceLabel_->show();

    imgView_ = new ImageView(Images::named(QStringLiteral("pushBtnImage")), contentView());
    // Integer division gives (40 - 15) / 2 = 12 as the top edge.
    imgView_->setGeometry(w - 25, (kShareResCellHeight - 15) / 2, 15, 15);
    imgView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // Clicks on the picture go to the widget beneath it.
    imgView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgView_->show();
}

void QX_RunSelectShareResCell::selectedBtnClicked() {
    // Without a delegate the click is dropped.
    if (QX_RunSelectShareResCellDelegate *delegate = delegate_.get()) {
        delegate->cellSelectedBtnClick(tag());
    }
}
