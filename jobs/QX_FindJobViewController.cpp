#include "jobs/QX_FindJobViewController.h"

#include "core/net/QX_UrlQuery.h"
#include "jobs/QX_FindJobServers.h"

#include <QLabel>

QX_FindJobViewController::QX_FindJobViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobViewController::configureNavigation() { titleLab->setText(QStringLiteral("找工作")); }

QString QX_FindJobViewController::searchJobUrl(const QString &jobBase, const QString &keyword,
                                               const QString &currentCityCode, const QString &typeText,
                                               const QString &industryText, const QString &dateText,
                                               QX_FindJobServers &servers) {
    const QString keyWord = keyword.trimmed().isEmpty() ? QString() : keyword;
    const QString site = currentCityCode.isNull() ? QStringLiteral("6101") : currentCityCode;
    const QString industry = industryText == QStringLiteral("不限")
                                 ? QString()
                                 : servers.getIndustryCodeStrs(industryText.split(QLatin1Char(',')));
    const auto item = [](const char *key, const QString &value) {
        return QLatin1Char('&') + QLatin1String(key) + QLatin1Char('=') + QX_UrlQuery::encodeComponent(value);
    };
    return jobBase + QStringLiteral("searchjob.json?") + item("keyWord", keyWord) + item("site", site) +
           item("jobCategory", QString::number(QX_FindJobServers::getfindJobKindTypeButtonIndextWithString(typeText))) +
           item("industry", industry) +
           item("updateTime",
                QString::number(QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString(dateText)));
}
