#include "tools/devserver/lib/JobData.h"

#include "tools/devserver/lib/StatusReplies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString kJobModule = QStringLiteral("lomira-hr-mobile2");
constexpr int kMostPerPage = 100;

struct JobPlace {
    const char *code;
    const char *address;
};

// Eight of ten jobs are in 西安市, the rest in other cities.
constexpr JobPlace kXianPlaces[] = {
    {"610113", "陕西省西安市雁塔区科技路10号"},  {"610103", "陕西省西安市碑林区南大街55号"},
    {"610112", "陕西省西安市未央区凤城八路168号"}, {"610104", "陕西省西安市莲湖区北大街12号"},
    {"610102", "陕西省西安市新城区解放路88号"},   {"610116", "陕西省西安市长安区西长安街300号"},
};
constexpr JobPlace kOtherPlaces[] = {
    {"110101", "北京市市辖区东城区东长安街1号"}, {"310115", "上海市市辖区浦东新区世纪大道100号"},
    {"440305", "广东省深圳市南山区科技园南区8栋"}, {"610402", "陕西省咸阳市秦都区人民西路20号"},
    {"610302", "陕西省宝鸡市渭滨区经二路6号"},
};

constexpr const char *kCompanies[] = {
    "西安云启科技有限公司", "长安数据服务有限公司", "秦岭教育咨询有限公司", "丝路物流集团",
    "曲江文化传媒有限公司", "古城餐饮管理有限公司", "大雁塔建设工程有限公司", "华清医疗健康有限公司",
    "未来金融服务有限公司", "关中智能制造有限公司", "钟楼律师事务所",        "西部电子科技有限公司",
};

constexpr const char *kSalaries[] = {"面议", "3000-5000元", "5000-8000元", "8000-10000元", "10000元以上", "3000元以下"};

// Days back of each publication-date code (1 最近三天 … 5 最近两月).
constexpr int kUpdateDays[] = {0, 3, 7, 14, 30, 60};

struct Industry {
    QString code;
    QList<QString> positions;
};

// The choosable industries (codes above 100) with their positions, in table order.
QList<Industry> readIndustries(const QString &database) {
    QList<Industry> industries;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const auto rows = [db](const char *sql, const std::function<void(const QString &, const QString &)> &row) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    row(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
                }
            }
            sqlite3_finalize(statement);
        };
        rows("SELECT code, display_name FROM com_brevanto_mobile_getjob_bean_IndustryDirectionBean",
             [&](const QString &code, const QString &) {
                 if (code.toInt() > 100) {
                     industries.append({code, {}});
                 }
             });
        rows("SELECT code, name FROM com_brevanto_mobile_getjob_bean_NormalJobBean",
             [&](const QString &code, const QString &name) {
                 for (Industry &industry : industries) {
                     if (code.startsWith(industry.code)) {
                         industry.positions.append(name);
                     }
                 }
             });
    }
    sqlite3_close(db);
    industries.erase(std::remove_if(industries.begin(), industries.end(),
                                    [](const Industry &industry) { return industry.positions.isEmpty(); }),
                     industries.end());
    return industries;
}

QJsonObject jobObject(const JobData::Job &job) {
    return {{QStringLiteral("jobId"), job.jobId},
            {QStringLiteral("jobTitle"), job.jobTitle},
            {QStringLiteral("companyId"), job.companyId},
            {QStringLiteral("companyName"), job.companyName},
            {QStringLiteral("salaryRange"), job.salaryRange},
            {QStringLiteral("site"), job.site},
            {QStringLiteral("industry"), job.industry},
            {QStringLiteral("jobCategory"), QString::number(job.jobCategory)},
            {QStringLiteral("createTime"), job.createTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("browseCnt"), job.browseCnt}};
}

// A whole number of at most 9 digits, else `fallback`.
int smallNumber(const QString &text, int fallback) {
    bool ok = false;
    const int value = text.size() <= 9 ? text.toInt(&ok) : 0;
    return ok ? value : fallback;
}

}  // namespace

JobData::JobData(std::shared_ptr<DevSessions> sessions, const QString &referenceDatabase, int count, Now now)
    : sessions_(std::move(sessions)), now_(std::move(now)) {
    const QList<Industry> industries = readIndustries(referenceDatabase);
    if (industries.isEmpty()) {
        return;
    }
    const QDateTime start = now_();
    for (int i = 0; i < count; ++i) {
        const Industry &industry = industries.at(i % industries.size());
        const JobPlace &place = i % 10 < 8 ? kXianPlaces[i % std::size(kXianPlaces)]
                                           : kOtherPlaces[i % std::size(kOtherPlaces)];
        const int company = i % int(std::size(kCompanies));
        Job job;
        job.jobId = QString::number(20001 + i);
        job.jobTitle = industry.positions.at((i / industries.size()) % industry.positions.size());
        job.companyId = QString::number(501 + company);
        job.companyName = QString::fromUtf8(kCompanies[company]);
        job.salaryRange = QString::fromUtf8(kSalaries[i % std::size(kSalaries)]);
        job.site = QString::fromUtf8(place.address);
        job.siteCode = QString::fromLatin1(place.code);
        job.industry = industry.code;
        // Mostly full-time, some part-time, a few internships.
        job.jobCategory = i % 5 == 3 ? 1 : (i % 7 == 5 ? 2 : 0);
        // Five hours apart: the newest of today, the oldest some two months back.
        job.createTime = start.addSecs(-qint64(i) * 5 * 3600 - 17 * 60);
        job.browseCnt = QString::number((i * 37) % 500);
        jobs_.append(job);
    }
}

void JobData::install(LoopbackServer &server) {
    server.route(kJobModule, QStringLiteral("searchjob.json"),
                 [this](const LoopbackServer::Request &request) { return searchReply(request); });
}

QList<JobData::Job> JobData::search(const QString &keyWord, const QString &site, const QString &jobCategory,
                                    const QString &industry, const QString &updateTime) const {
    const QString keyword = keyWord.trimmed();
    const int category = smallNumber(jobCategory, -1);
    QSet<QString> industries;
    for (const QString &code : industry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        industries.insert(code.trimmed());
    }
    const int dateCode = smallNumber(updateTime, 0);
    const int days = dateCode > 0 && dateCode < int(std::size(kUpdateDays)) ? kUpdateDays[dateCode] : 0;
    const QDateTime since = now_().addDays(-days);
    QList<Job> found;
    for (const Job &job : jobs_) {
        if (!keyword.isEmpty() && !job.jobTitle.contains(keyword, Qt::CaseInsensitive) &&
            !job.companyName.contains(keyword, Qt::CaseInsensitive)) {
            continue;
        }
        if (!site.isEmpty() && !job.siteCode.startsWith(site)) {
            continue;
        }
        if (category >= 0 && job.jobCategory != category) {
            continue;
        }
        if (!industries.isEmpty() && !industries.contains(job.industry)) {
            continue;
        }
        if (days > 0 && job.createTime < since) {
            continue;
        }
        found.append(job);
    }
    return found;
}

LoopbackServer::Reply JobData::searchReply(const LoopbackServer::Request &request) const {
    if (sessions_ && sessions_->actor(request).refused) {
        return DevSessions::refusal();
    }
    const QList<Job> found = search(request.value(QStringLiteral("keyWord")), request.value(QStringLiteral("site")),
                                    request.value(QStringLiteral("jobCategory")),
                                    request.value(QStringLiteral("industry")),
                                    request.value(QStringLiteral("updateTime")));
    const int pageIndex = std::max(1, smallNumber(request.value(QStringLiteral("pageIndex")), 1));
    const int pageSize = std::clamp(smallNumber(request.value(QStringLiteral("pageSize")), 10), 1, kMostPerPage);
    QJsonArray list;
    for (qsizetype i = qsizetype(pageIndex - 1) * pageSize; i < found.size() && list.size() < pageSize; ++i) {
        list.append(jobObject(found.at(i)));
    }
    return StatusReplies::json({{QStringLiteral("status"), 1},
                                {QStringLiteral("msg"), QStringLiteral("查询成功")},
                                {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list},
                                                                     {QStringLiteral("totalCount"), found.size()}}}});
}
