#include "messages/QX_PhoneAddressBookView.h"

#include "messages/QX_PhoneAddressBookTableViewCell.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

QX_PhoneAddressBookView::QX_PhoneAddressBookView(const QRect &frame, const QList<QStringList> &personData,
                                                 const Sections &datasourceDict, const QStringList &allKeys,
                                                 QWidget *parent)
    : QWidget(parent), personData_(personData), datasourceDict_(datasourceDict), allKeys_(allKeys) {
    setGeometry(frame);
    tableView_ = new TableView(TableView::Style::Plain, this);
    tableView_->setObjectName(QStringLiteral("phoneContactsTable"));
    tableView_->setGeometry(0, 0, frame.width(), frame.height());
    tableView_->setRowHeight(60);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setSeparatorColor(Qt::transparent);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

QX_UserBookEntity QX_PhoneAddressBookView::recordAt(const IndexPath &path) const {
    if (path.section < 0 || path.section >= allKeys_.size()) {
        return {};
    }
    const QList<QX_UserBookEntity> rows = datasourceDict_.value(allKeys_.at(path.section));
    return path.row >= 0 && path.row < rows.size() ? rows.at(path.row) : QX_UserBookEntity{};
}

int QX_PhoneAddressBookView::numberOfSections(TableView *tableView) {
    Q_UNUSED(tableView)
    return int(allKeys_.size());
}

int QX_PhoneAddressBookView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    return int(datasourceDict_.value(allKeys_.value(section)).size());
}

TableViewCell *QX_PhoneAddressBookView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_PhoneAddressBookTableViewCell *>(
        tableView->dequeueReusableCell(QX_PhoneAddressBookTableViewCell::kIdentifier));
    if (!cell) {
        cell = new QX_PhoneAddressBookTableViewCell;
    }
    const QX_UserBookEntity record = recordAt(path);
    cell->clearnAction();
    QX_IndexPathButton *button = cell->addFriendButton();
    if (record.isFriends == QLatin1String("0")) {
        button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("addButton")));
        button->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("tianjiaanxia")),
                                   QX_KitButton::State::Highlighted);
        button->setEnabled(true);
    } else {
        button->setTitle(QStringLiteral("已添加"));
        button->setFont(QX_KitScreen::systemFont(14));
        button->setTitleColor(Qt::gray);
        button->setTitleColor(Qt::gray, QX_KitButton::State::Highlighted);
        button->setTitleColor(Qt::gray, QX_KitButton::State::Disabled);
        button->setBorder(1, Qt::transparent);
        button->setCornerRadius(5);
        button->setEnabled(false);
    }
    cell->relayoutWithModel(record, personData_);
    button->setIndexPath(path);
    connect(button, &QPushButton::clicked, this, [this, button] { addButtonClicked(button); });
    return cell;
}

double QX_PhoneAddressBookView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 30;
}

double QX_PhoneAddressBookView::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 0.001;
}

QWidget *QX_PhoneAddressBookView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    auto *header = new QLabel(QStringLiteral("  ") + allKeys_.value(section));
    header->setObjectName(QStringLiteral("phoneContactsSection"));
    header->setFont(QX_KitScreen::systemFont(14));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QX_KitScreen::rgb(240, 240, 245));
    palette.setColor(QPalette::WindowText, QX_KitScreen::rgb(0x66, 0x66, 0x66));
    header->setPalette(palette);
    return header;
}

void QX_PhoneAddressBookView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    if (delegate_) {
        delegate_->_didSelectWithUserEntity(recordAt(path), path);
    }
}

void QX_PhoneAddressBookView::addButtonClicked(QX_IndexPathButton *button) {
    if (delegate_) {
        delegate_->_addFriendButtonAction(button, recordAt(button->indexPath()));
    }
}
