#pragma once

#include "core/net/QX_FormParameters.h"

#include <QString>
#include <functional>

// The two posts of the member centre that messaging makes: the position a shake roll call asks
// for ("insertAttenceBymember.json") and the sign-in from a class card ("insertEventSignInfo.json").
// The member centre's service sends them; the messaging core knows only this interface, and the
// composition root installs the maker (QX_EMCmdMessageHandler::setRollCallPosterMaker).
//
// Each request calls exactly one of its two handlers, after the call returned.
class QX_RollCallPoster {
public:
    using Failed = std::function<void(const QString &text)>;
    using Done = std::function<void()>;
    using Message = std::function<void(const QString &msg)>;

    virtual ~QX_RollCallPoster() = default;

    // Answers with the status only.
    virtual void studentUploadPosition(const QString &url, const QX_FormParameters &parameters, Done success,
                                       Failed failed) = 0;
    // Answers with "msg".
    virtual void checkCount(const QString &url, const QX_FormParameters &parameters, Message success,
                            Failed failed) = 0;
};
