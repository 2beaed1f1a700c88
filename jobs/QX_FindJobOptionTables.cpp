/*
 * Translates between the texts a user picks in the jobs screens and the codes sent to the service.
 * Fixed lists are coded by position, while cities, industries and jobs are looked up in the
 * reference database through sqliteManager(). The chooser functions build rows with the current
 * choice marked, and jobBeansForm brings the translations together for the intention form. Chosen
 * names travel between these functions as one text joined by commas.
 */
#include "jobs/QX_FindJobServers.h"

#include "core/refdb/QX_SqliteManager.h"

// The option tables of the jobs service: the search filters' lists, the choosers' rows from the
// reference database and the codes the intention form sends.

namespace {
// The order is part of the data: a text's position is its code, so "兼职" becomes 1, and inserting
// or moving an item changes what is sent.
const QStringList kJobTypes{QStringLiteral("全职"), QStringLiteral("兼职"), QStringLiteral("实习")};
const QStringList kPushDates{QStringLiteral("不限"),     QStringLiteral("最近三天"), QStringLiteral("最近一周"),
                             QStringLiteral("最近两周"), QStringLiteral("最近一月"), QStringLiteral("最近两月")};
// These bands are coded from 1, not 0, by getfindJobBeansMoneyIndxtMessageWithString.
const QStringList kSalaryBands{QStringLiteral("3000元以下"), QStringLiteral("3000-5000元"),
                               QStringLiteral("5000-8000元"), QStringLiteral("8000-10000元"),
                               QStringLiteral("10000元以上")};

// The match is exact, so a text with an extra space counts as not found.
qint64 indexIn(const QStringList &list, const QString &text) {
    const qsizetype index = list.indexOf(text);
    return index < 0 ? QX_FindJobServers::kNotFound : qint64(index);
}

// An empty text gives a list holding one empty item, not an empty list, because split keeps empty
// parts here.
QStringList partsOf(const QString &joined) { return joined.split(QLatin1Char(',')); }

// Looks up each name in order and puts a comma after every code, the last included; empty names
// and names without a code are dropped. With codes 12 and 15 for the first and third of three
// names and none for the second, the result is "12,15,".
QString codesFollowedByComma(const QString &names, const std::function<QString(const QString &)> &code) {
    QString out;
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString one = code(name);
        if (!one.isEmpty()) {
            out += one + QLatin1Char(',');
        }
    }
    return out;
}

// Keeps the kNotFound marker from being sent as if it were a real position.
QString positionText(qint64 position) {
    return position == QX_FindJobServers::kNotFound ? QString(QLatin1String("")) : QString::number(position);
}
}  // namespace

QVariantMap QX_FindJobServers::getfindJobKindTypeButtonMessage() {
    return {{QStringLiteral("title"), QStringLiteral("选择工作类型")}, {QStringLiteral("name"), kJobTypes}};
}

qint64 QX_FindJobServers::getfindJobKindTypeButtonIndextWithString(const QString &text) {
    return indexIn(kJobTypes, text);
}

QVariantMap QX_FindJobServers::getfindJobPushDateButtonMessage() {
    return {{QStringLiteral("title"), QStringLiteral("选择发布日期")}, {QStringLiteral("name"), kPushDates}};
}

qint64 QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString(const QString &text) {
    return indexIn(kPushDates, text);
}

// "5000-8000元" stands at index 2 and so gives 3.
qint64 QX_FindJobServers::getfindJobBeansMoneyIndxtMessageWithString(const QString &text) {
    const qint64 index = indexIn(kSalaryBands, text);
    // The marker is passed on untouched, since adding 1 would make it a number that callers no
    // longer recognise as not found.
    return index == kNotFound ? kNotFound : index + 1;
}

QString QX_FindJobServers::getCityCordeWithCityName(const QString &name) {
    return sqliteManager()->areaCodeOfPlace(name);
}

QX_FindJobChooserContent QX_FindJobServers::getfindProfessionButtonMessageWithCurrentString(const QString &current) {
    QX_FindJobChooserContent content;
    content.hints << QStringLiteral("  最多可选择三项");
    const QStringList chosen = partsOf(current);
    // Each row is taken by value because its flag is changed before it goes into the content.
    for (QX_FindJobSchoolEntity row : sqliteManager()->selectIndustryData()) {
        // The flag is true for a row that is not chosen and false for one that is; names are
        // compared whole, so a name that is part of another does not match it.
        row.ifMakeFlage = !chosen.contains(row.schoolName);
        content.rows.append(row);
    }
    return content;
}

QX_FindJobChooserContent QX_FindJobServers::getfindJobChooseJobWithCurrentIString(const QString &industries,
                                                                                  const QString &positions) {
    QX_FindJobChooserContent content;
    content.hints << QStringLiteral("  最多可选择五项");
    const QStringList chosen = partsOf(positions);
    // Positions are asked for by the chosen industries, so the industries text must be the current
    // one when this chooser opens.
    for (QX_FindJobSchoolEntity row : sqliteManager()->selectJobPostion(partsOf(industries))) {
        row.ifMakeFlage = !chosen.contains(row.schoolName);
        content.rows.append(row);
    }
    return content;
}

QString QX_FindJobServers::showCurrentIndustryStringWithSeletedEntity(const QList<QX_FindJobSchoolEntity> &rows) {
    QStringList names;
    for (const QX_FindJobSchoolEntity &row : rows) {
        names << row.schoolName;
    }
    const QString joined = names.join(QLatin1Char(','));
    // An empty selection is shown as "不限", so this text is for display and stands for no row.
    return joined.isEmpty() ? QStringLiteral("不限") : joined;
}

// Joins without a closing comma and keeps a place for every name, unlike
// industryCodeStringWithIndustryName, which skips empty codes and ends in a comma. The two results
// are not interchangeable.
QString QX_FindJobServers::getIndustryCodeStrs(const QStringList &names) {
    QStringList codes;
    for (const QString &name : names) {
        codes << sqliteManager()->selectJobIndustryCodeFromIndustry(name);
    }
    return codes.join(QLatin1Char(','));
}

QString QX_FindJobServers::industryCodeStringWithIndustryName(const QString &names) {
    QX_SqliteManager *sqlite = sqliteManager();
    return codesFollowedByComma(names, [sqlite](const QString &name) { return sqlite->selectJobIndustryCodeFromIndustry(name); });
}

QString QX_FindJobServers::jobCodeStringWithJobName(const QString &names) {
    QX_SqliteManager *sqlite = sqliteManager();
    return codesFollowedByComma(names, [sqlite](const QString &name) { return sqlite->selectJobCodeFromJobName(name); });
}

QList<QStringList> QX_FindJobServers::getFindJobJobBeanesViewDataWith(const QX_FindJobJobBeanEntity &record) {
    // Two parallel lists, labels first and values second, matched by index; jobBeansForm reads its
    // rows in this same order.
    return {{QStringLiteral("类型"), QStringLiteral("期望薪资"), QStringLiteral("工作地点"), QStringLiteral("行业方向"),
             QStringLiteral("职位")},
            {record.jobType, record.money, record.place, record.industryName, record.job}};
}

// Expects the rows as type, salary, place, industries and jobs. "兼职" in row 0 and "5000-8000元" in
// row 1 give jobType "1" and money "3".
QX_FormParameters QX_FindJobServers::jobBeansForm(const QString &userId, const QString &intentionId,
                                                  const QStringList &rows) {
    // A list shorter than five is accepted: a missing row reads as an empty text instead of
    // running past the end.
    const auto row = [&rows](int i) { return i < rows.size() ? rows.at(i) : QString(); };
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("intentionId"), QX_FormParameters::fieldText(intentionId)},
            {QStringLiteral("jobType"), positionText(getfindJobKindTypeButtonIndextWithString(row(0)))},
            {QStringLiteral("money"), positionText(getfindJobBeansMoneyIndxtMessageWithString(row(1)))},
            {QStringLiteral("place"), getCityCordeWithCityName(row(2))},
            {QStringLiteral("industry"), industryCodeStringWithIndustryName(row(3))},
            {QStringLiteral("professionType"), jobCodeStringWithJobName(row(4))}};
}
