#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The persisted user record. Documents/userLogin.plist holds it as a keyed archive of 22 text
// entries (realName, liveStreet and birthStreet are not written); an absent field is stored as
// the six characters "(null)" and reads back as that text. The user counts as signed in
// exactly when the file unarchives to a record: a missing, damaged or emptied file (the
// logout's empty archive) reads as signed out.
//
// passWord never holds the typed password: it holds "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64), and checkPassword() compares a typed password with it. A file
// written before this rule, holding a clear password, still checks and is rewritten hashed the
// first time it is read.
struct QX_UserLoginEntity {
    QString highestEducation;
    QString sex;
    QString birthDate;
    QString personalPhone;
    QString acountNum;  // The account phone number (name spelt so: it is an archive key).
    QString passWord;
    QString nation;
    QString maritalStatus;
    QString userId;
    QString politicalStatus;
    QString liveAreaCode;
    QString certificateType;
    QString certificateNumber;
    QString birthPlace;
    QString signature;
    QString headPortrait;
    QString idType;
    QString fullName;
    QString realName;
    QString mail;
    QString portraitURL;
    QString cert;
    QString name;
    QString liveStreet;
    QString birthStreet;

    // Sets the field of that key; keys the record lacks are ignored.
    void setValueForKey(const QString &key, const QString &value);
    [[nodiscard]] QString valueForKey(const QString &key) const;
    // Every field whose key the object has, through fillText(); other keys are ignored.
    [[nodiscard]] static QX_UserLoginEntity fromJson(const QJsonObject &obj);

    // Documents/userLogin.plist.
    [[nodiscard]] static QString archivePath();
    // Writes the record; false when the file could not be written.
    bool archive(const QString &path = archivePath()) const;
    // The stored record, or nullopt (signed out). A clear password found in the file is
    // replaced by its hash and the file rewritten.
    [[nodiscard]] static std::optional<QX_UserLoginEntity> unarchive(const QString &path = archivePath());
    // The logout's write: an archive of an empty root, which reads as signed out.
    static bool archiveSignedOut(const QString &path = archivePath());

    // The stored form of a password: PBKDF2-HMAC-SHA256 with a fresh random salt, at the cost
    // of QX_PasswordHashCost.
    [[nodiscard]] static QString hashPassword(const QString &password);
    [[nodiscard]] static bool isHashedPassword(const QString &stored);
    // Whether `typed` is the password this record keeps. A record without a password ("(null)"
    // or absent) matches nothing.
    [[nodiscard]] bool checkPassword(const QString &typed) const;

    friend bool operator==(const QX_UserLoginEntity &, const QX_UserLoginEntity &) = default;
};
