#pragma once

#include "im/QX_UserBookEntity.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QX_IndexPathButton;

class QX_PhoneAddressBookViewDelegate {
public:
    virtual ~QX_PhoneAddressBookViewDelegate() = default;
    virtual void _didSelectWithUserEntity(const QX_UserBookEntity &record, const IndexPath &path) {
        Q_UNUSED(record) Q_UNUSED(path)
    }
    // The add button of a row; `record` is the one at the button's index path.
    virtual void _addFriendButtonAction(QX_IndexPathButton *button, const QX_UserBookEntity &record) {
        Q_UNUSED(button) Q_UNUSED(record)
    }
};

// The matched phone contacts under their initial letters, in the order given, one row each.
class QX_PhoneAddressBookView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using Sections = QMap<QString, QList<QX_UserBookEntity>>;

    QX_PhoneAddressBookView(const QRect &frame, const QList<QStringList> &personData, const Sections &datasourceDict,
                            const QStringList &allKeys, QWidget *parent = nullptr);

    void setDelegate(QX_PhoneAddressBookViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] TableView *tableView() const { return tableView_; }
    [[nodiscard]] QX_UserBookEntity recordAt(const IndexPath &path) const;

    int numberOfSections(TableView *tableView) override;
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void addButtonClicked(QX_IndexPathButton *button);

    TableView *tableView_ = nullptr;
    QList<QStringList> personData_;
    Sections datasourceDict_;
    QStringList allKeys_;
    QX_PhoneAddressBookViewDelegate *delegate_ = nullptr;
};
