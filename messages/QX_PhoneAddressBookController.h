#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_PhoneAddressBookView.h"

#include <QList>
#include <QStringList>
#include <memory>

class QX_EMSettingServers;

// "手机联系人": the phone's contacts that are users of the app, under the initial letters of their
// contact names, each with a button to add the person as a friend. The opener (the find screen)
// has read the address book and asked the server; this screen reads and asks nothing on opening.
//
// A row whose friendship changed (added here, or added or deleted on the person screen) moves to
// the end of its section, the user book takes the person's new state, and the list is built
// again from the top.
class QX_PhoneAddressBookController final : public QX_BaseViewController, public QX_PhoneAddressBookViewDelegate {
    Q_OBJECT
public:
    explicit QX_PhoneAddressBookController(QWidget *parent = nullptr);
    ~QX_PhoneAddressBookController() override;

    // [number, contact name] per contact with a number.
    void setPersonData(const QList<QStringList> &personData) { personData_ = personData; }
    void setDatasourceDict(const QX_PhoneAddressBookView::Sections &datasourceDict) { datasourceDict_ = datasourceDict; }
    void setAllKeys(const QStringList &allKeys) { allKeys_ = allKeys; }
    [[nodiscard]] const QList<QStringList> &personData() const { return personData_; }
    [[nodiscard]] const QX_PhoneAddressBookView::Sections &datasourceDict() const { return datasourceDict_; }
    [[nodiscard]] const QStringList &allKeys() const { return allKeys_; }
    [[nodiscard]] QX_PhoneAddressBookView *addressBookView() const { return addressBookView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void _didSelectWithUserEntity(const QX_UserBookEntity &record, const IndexPath &path) override;
    void _addFriendButtonAction(QX_IndexPathButton *button, const QX_UserBookEntity &record) override;
    // The row's person now has `isFriends`: the row moves to the end of its section.
    void setNewViewWithUserEntity(QX_UserBookEntity record, const QString &isFriends, const IndexPath &path);

protected:
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QX_EMSettingServers *dataServers();
    void buildView();

    QList<QStringList> personData_;
    QX_PhoneAddressBookView::Sections datasourceDict_;
    QStringList allKeys_;
    QX_PhoneAddressBookView *addressBookView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
};
