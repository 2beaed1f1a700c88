#include "platform/contacts/AddressBook.h"

#include "platform/contacts/VCardReader.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {
const char *const kAddressBookService = PrivacyAccess::kContacts;
constexpr qint64 kAddressBookCopyChunk = 1024 * 1024;
}

QString AddressBook::bookPath() {
    const QString configured = DeploymentConfig::value(QString::fromLatin1(kFileKey));
    if (!configured.isEmpty()) {
        return configured;
    }
    return QDir(Container::home()).filePath(QStringLiteral("Library/AddressBook/contacts.vcf"));
}

PrivacyAccess::Status AddressBook::authorizationStatus() {
    return PrivacyAccess::status(QString::fromLatin1(kAddressBookService));
}

std::optional<QList<PhoneContact>> AddressBook::readBook(const QString &path, QString *error) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return QList<PhoneContact>();
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("通讯录文件无法读取");
        }
        return std::nullopt;
    }
    return VCardReader::read(file);
}

std::unique_ptr<AddressBook> AddressBook::create(QString *error) {
    const QFileInfo info(bookPath());
    if (info.exists() && (!info.isFile() || !info.isReadable())) {
        if (error) {
            *error = QStringLiteral("通讯录文件无法读取");
        }
        return nullptr;
    }
    return std::unique_ptr<AddressBook>(new AddressBook);
}

bool AddressBook::importVCard(const QString &sourcePath, QString *error) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("无法读取文件");
        }
        return false;
    }
    if (VCardReader::read(source).isEmpty()) {
        if (error) {
            *error = QStringLiteral("文件中没有联系人");
        }
        return false;
    }
    AtomicFile out(bookPath());
    // Copied as it streams: a book is not held in memory whole.
    bool copied = source.seek(0) && out.open();
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(kAddressBookCopyChunk);
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    if (!copied || !out.commit()) {
        if (error) {
            *error = QStringLiteral("无法保存通讯录");
        }
        return false;
    }
    return true;
}

void AddressBook::requestAccess(AccessCompletion completion) {
    const auto status = PrivacyAccess::request(QString::fromLatin1(kAddressBookService));
    const bool granted = status == PrivacyAccess::Status::Authorized;
    struct Loaded {
        std::optional<QList<PhoneContact>> people;
        QString error;
    };
    auto loaded = std::make_shared<Loaded>();
    QPointer<AddressBook> self(this);
    Dispatch::background(
        [loaded, granted, path = bookPath()] {
            if (granted) {
                loaded->people = readBook(path, &loaded->error);
            }
        },
        [self, loaded, granted, completion = std::move(completion)] {
            if (self && loaded->people) {
                self->people_ = loaded->people;
            }
            if (completion) {
                completion(granted, granted ? loaded->error
                                            : QStringLiteral("用户未授权访问通讯录"));
            }
        });
}

QList<PhoneContact> AddressBook::allPeople() {
    if (authorizationStatus() != PrivacyAccess::Status::Authorized) {
        return {};
    }
    if (!people_) {
        people_ = readBook(bookPath(), nullptr).value_or(QList<PhoneContact>());
    }
    return *people_;
}
