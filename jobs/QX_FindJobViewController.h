#pragma once

#include "core/QX_BaseViewController.h"

class QX_FindJobServers;

// Job search home; the launcher's second area button opens it.
class QX_FindJobViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobViewController(QWidget *parent = nullptr);

    void configureNavigation() override;

    // The search URL of the filters: "searchjob.json?" and "&keyWord=…&site=…&jobCategory=…
    // &industry=…&updateTime=…", each value encoded as a URL component on its own, so a keyword
    // holding "&" or "=" stays the keyword. A blank keyword is sent empty; no stored site code
    // gives "6101"; the industry row's "不限" sends no industry.
    [[nodiscard]] static QString searchJobUrl(const QString &jobBase, const QString &keyword,
                                              const QString &currentCityCode, const QString &typeText,
                                              const QString &industryText, const QString &dateText,
                                              QX_FindJobServers &servers);
};
