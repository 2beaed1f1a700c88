// The route table behind the links inside messages: a route address from anyone goes through the
// table's checks (registered screen, allowed keys, declared types) before a screen is made and
// configured; and the chat's taps that lead there: a rich link's "url", and the tagged texts that
// open a person, a circle or a shared resource.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "chat/QX_MessageClickHandle.h"
#include "core/QX_AppRouteTable.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_MessageFormat.h"
#include "cooperation/QX_CooperateDetailController.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "platform/im/EMMessage.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QVariantList>
#include <QVariantMap>
#include <cstdlib>
#include <memory>

namespace {

// The screens the table knows in this run, with keys of both types.
void appRouteTableRegister() {
    const auto make = [] { return new QX_BaseViewController; };
    QX_AppRouteTable::registerRoute(
        QStringLiteral("QX_RunResourcesDetailController"),
        {make, {{QStringLiteral("resTitle"), QX_AppRouteTable::ParameterType::Text},
                {QStringLiteral("resourcesId"), QX_AppRouteTable::ParameterType::Decimal},
                {QStringLiteral("isRequest"), QX_AppRouteTable::ParameterType::Decimal}}});
    QX_TradeSellDetailController::registerRoute();
    // The job detail registers itself, as the app does.
    QX_FindJobJACDatailController::registerRoute();
    QX_CooperateDetailController::registerRoute();
    // A screen that names itself but makes nothing.
    QX_AppRouteTable::registerRoute(QStringLiteral("QX_EmptyRouteController"),
                                    {nullptr, {{QStringLiteral("id"), QX_AppRouteTable::ParameterType::Decimal}}});
}

EMMessagePtr appRouteMessage(const QString &text, const QVariantMap &ext) {
    auto message = std::make_shared<EMMessage>();
    message->messageId = QStringLiteral("route-1");
    message->from = QStringLiteral("100034");
    message->to = QStringLiteral("100012");
    message->conversationId = message->from;
    message->direction = EMMessageDirectionReceive;
    message->body = EMTextMessageBody{text};
    message->ext = ext;
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    appRouteTableRegister();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QString address = fuzzText(data, size);

    // The table itself: a screen it makes must be one a route allowed.
    const QVariantMap parameters = QX_ObjectJudge::getDictWithAPPRealKindString(address);
    const QString screenName = QX_ObjectJudge::getObjectNameWithAPPRealKindString(address);
    const bool accepted = QX_AppRouteTable::acceptsParameters(screenName, parameters);
    std::unique_ptr<QX_BaseViewController> screen(QX_AppRouteTable::screenForRouteAddress(address));
    if (screen && !accepted) {
        std::abort();  // a screen made for a route the table refuses
    }
    screen.reset();

    // The chat's taps: the text as a tagged text, and as the address of a rich link.
    QX_MessageClickHandle handle(nullptr);
    handle.messageCellClicked(appRouteMessage(address, {}), nullptr, QStringLiteral("12"), QStringLiteral("34"),
                              nullptr, [] {});
    const QVariantMap entry{{QStringLiteral("url"), address}, {QStringLiteral("title"), QStringLiteral("链接")}};
    handle.messageCellClicked(
        appRouteMessage(QX_MessageFormat::kRichLinkNotice, {{QX_MessageFormat::kFmt, QVariantList{entry}}}), nullptr,
        QStringLiteral("12"), QStringLiteral("34"), nullptr, [] {});
    FuzzApp::settle();
    return 0;
}
