#pragma once

#include "platform/contacts/PhoneContact.h"
#include "platform/foundation/PrivacyAccess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The phone's address book. On this desktop the book is a vCard file: the one named by the
// deployment setting "addressBookFile", else Library/AddressBook/contacts.vcf in the app's
// container, where importVCard() puts a user's own export. No file is an empty book.
//
// Access follows the phone's rules (PrivacyAccess "contacts", answered by "devContactsAccess"):
// the people are read only while access is authorised. requestAccess() decides, then reads the
// book on a worker thread and answers on the main thread.
class AddressBook final : public QObject {
    Q_OBJECT
public:
    using AccessCompletion = std::function<void(bool granted, const QString &error)>;

    static constexpr const char *kFileKey = "addressBookFile";

    // Opens the book; nothing, with the reason in `error`, when its file exists but cannot be
    // read.
    [[nodiscard]] static std::unique_ptr<AddressBook> create(QString *error = nullptr);

    [[nodiscard]] static PrivacyAccess::Status authorizationStatus();
    [[nodiscard]] static QString bookPath();
    // Copies a vCard file into the container as the book; false (with the reason) when it holds
    // no card or cannot be copied. The book in place is kept then.
    static bool importVCard(const QString &sourcePath, QString *error = nullptr);

    // Exactly one answer, later, on the main thread: granted, or not with the reason.
    void requestAccess(AccessCompletion completion);

    // Everyone in the book's order; empty while access is not authorised.
    [[nodiscard]] QList<PhoneContact> allPeople();

private:
    AddressBook() = default;
    [[nodiscard]] static std::optional<QList<PhoneContact>> readBook(const QString &path,
                                                                     QString *error);

    std::optional<QList<PhoneContact>> people_;
};
