#pragma once

#include <QString>
#include <optional>

// Error codes of the messaging client. The numbers are part of the contract with callers
// (an answer failing with EMErrorNetworkUnavailable shows "no network"; others end the call).
enum EMErrorCode {
    EMErrorGeneral = 1,
    EMErrorNetworkUnavailable = 2,
    EMErrorInvalidAppkey = 100,
    EMErrorInvalidUsername = 101,
    EMErrorInvalidPassword = 102,
    EMErrorUserAlreadyLogin = 200,
    EMErrorUserNotLogin = 201,
    EMErrorUserAuthenticationFailed = 202,
    EMErrorUserAlreadyExist = 203,
    EMErrorUserNotFound = 204,
    EMErrorUserLoginOnAnotherDevice = 206,
    EMErrorFileNotFound = 401,
    EMErrorFileInvalid = 402,
    EMErrorMessageInvalid = 500,
    EMErrorGroupInvalidId = 600,
    EMErrorGroupNotJoined = 602,
    EMErrorCallInvalidId = 800,
    EMErrorCallBusy = 801,
    EMErrorCallRemoteOffline = 802,
};

struct EMError {
    int code = EMErrorGeneral;
    QString errorDescription;

    [[nodiscard]] static EMError errorWithDescription(const QString &description, int code) {
        return EMError{code, description};
    }
};

// "No error" is an empty optional.
using EMErrorOpt = std::optional<EMError>;
