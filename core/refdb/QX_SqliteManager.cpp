/*
 * Answers lookups in a bundled SQLite file by turning each request into one or more fixed
 * statements with bound values. A public lookup builds its SQL from a table constant, passes it to
 * run() directly or through a helper such as lastValue() or column(), and a row handler copies the
 * fields out. All instances share one process-wide handle, which must be created before a lookup
 * can find anything. What run() returns decides whether a whole-table read may be kept in that
 * handle, so a partial read is never reused.
 */
#include "core/refdb/QX_SqliteManager.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "uikit/QX_ObjectJudge.h"

#include <QDir>
#include <QHash>
#include <memory>
#include <optional>

namespace {

// SQL cannot bind a table name as a parameter, so these names are concatenated into the
// statements. They must stay constants of this file; input from callers goes through bound values.
const QString kCertificateTable = QStringLiteral("com_brevanto_mobile_personal_bean_certificate");
const QString kNationTable = QStringLiteral("com_brevanto_mobile_personal_bean_NationSelectBean");
const QString kEducationTable = QStringLiteral("com_brevanto_mobile_personal_bean_educational");
const QString kPoliticsTable = QStringLiteral("com_brevanto_mobile_personal_bean_politics");
const QString kIndustryTable = QStringLiteral("com_brevanto_mobile_getjob_bean_IndustryDirectionBean");
const QString kJobTable = QStringLiteral("com_brevanto_mobile_getjob_bean_NormalJobBean");
const QString kAreaTable = QStringLiteral("com_brevanto_mobile_train_bean_AreaInfo");
const QString kCityCodeTable = QStringLiteral("com_brevanto_mobile_softschedule_bean_CityCodeInfo");
const QString kSchoolTable = QStringLiteral("com_brevanto_mobile_softschedule_bean_SchoolInfo");
const QString kDepartmentTable = QStringLiteral("com_brevanto_mobile_softschedule_bean_DepartmentInfo");
const QString kMajorTable = QStringLiteral("com_brevanto_mobile_softschedule_bean_MajorInfo");

// The process-wide handle and the file it reads; the handle stays closed between lookups.
struct ReferenceHandle {
    SqliteDatabase database;
    // Set once when the handle is made. run() opens this path again for each statement, so another
    // path takes effect only after a reset and a new createDataBase().
    QString path;
    // Every row of the area table, once read in full. The bundle's file is read-only for the
    // life of the handle, and the job lists and details shorten each address against all of it.
    std::optional<QList<QX_CityEntity>> areas;
    // The code lists (certificate types, nations, education levels, political statuses) once read
    // in full, by their statement: the resume and profile forms read them for every record shown.
    QHash<QString, QStringList> lists;
};
// Returns a reference to the owning pointer itself, so creating or resetting the handle through it
// is seen by every lookup. It is null until createDataBase() and again after resetDataBase().
std::unique_ptr<ReferenceHandle> &referenceHandle() {
    static std::unique_ptr<ReferenceHandle> handle;
    return handle;
}

// A LIKE pattern that matches the text literally ("%", "_" and "\" escaped with "\").
QString likeLiteral(const QString &text) {
    QString out;
    // Only the minimum length: each escaped character adds one more, and the string grows as
    // needed.
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash has to be escaped as well, because it is the escape character itself. For
        // example, 5%_a becomes 5\%\_a. The result is right only in a statement that says ESCAPE
        // '\', as every LIKE in this file does.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            out.append(QLatin1Char('\\'));
        }
        out.append(c);
    }
    return out;
}
QString containsPattern(const QString &text) {
    // The outer "%" signs are added after escaping, so they alone act as wildcards. An empty text
    // gives "%%", which matches every value that is not NULL.
    return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
}
QString prefixPattern(const QString &text) {
    // "44" becomes "44%", which matches 44, 4403 and 440305 alike, so callers that want one level
    // also filter on arealevel. An empty text gives "%" and matches every value that is not NULL.
    return likeLiteral(text) + QLatin1Char('%');
}

// A column's value by name (case-insensitive) as text; null for NULL or a missing column.
QString text(const SqliteStatement &row, const QString &name) {
    // Ignoring case matters here: several statements select "areacode" while the handlers ask for
    // "areaCode".
    const int index = row.columnIndex(name);
    if (index < 0 || row.columnIsNull(index)) {
        return {};
    }
    return row.columnText(index);
}

// Names as the area pickers show them.
QString shownAreaName(const QString &name, const QStringList &namesSoFar) {
    // These three replacements are undone by selectAreaCodeWithAreaRealNameString() before it
    // searches the table, so a change to one list needs the same change in the other.
    if (name == QStringLiteral("香港特别行政区")) {
        return QStringLiteral("香港");
    }
    if (name == QStringLiteral("澳门特别行政区")) {
        return QStringLiteral("澳门");
    }
    if (name == QStringLiteral("台湾省")) {
        return QStringLiteral("台湾");
    }
    // This generic name says nothing alone, so it is replaced by the first name found, less its
    // last character: after "北京市" it is shown as "北京". With no earlier name it stays as it is.
    if (name == QStringLiteral("市辖区") && !namesSoFar.isEmpty()) {
        // chopped() needs a count no larger than the string's length, hence 0 for an empty first
        // name.
        return namesSoFar.first().chopped(namesSoFar.first().isEmpty() ? 0 : 1);
    }
    return name;
}

}  // namespace

QX_SqliteManager *QX_SqliteManager::shareSqliteManager() {
    // The manager holds no data of its own, so this instance and any other one work on the same
    // handle.
    static QX_SqliteManager manager;
    return &manager;
}

SqliteDatabase *QX_SqliteManager::createDataBase() {
    auto &handle = referenceHandle();
    // Later calls return the existing handle and do not ask for the bundle path again.
    if (!handle) {
        handle = std::make_unique<ReferenceHandle>();
        handle->path = QDir(Container::bundle()).filePath(QStringLiteral("external.db"));
    }
    // The handle keeps ownership: the pointer is dangling once resetDataBase() has run.
    return &handle->database;
}

void QX_SqliteManager::resetDataBase() {
    // Destroys the database object, the kept area table and the kept code lists together. Lookups
    // then give their empty results until createDataBase() is called again.
    referenceHandle().reset();
}

// A row handler must copy what it needs and must not start another lookup: the inner run() would
// close the shared database while the outer statement is still being stepped. Rows handed over
// before a failure stay with the caller, so a false result can come with a partly filled list.
bool QX_SqliteManager::run(const QString &sql, const QVariantList &values, const RowHandler &row) const {
    auto &handle = referenceHandle();
    if (!handle || !handle->database.open(handle->path, SqliteDatabase::Mode::ReadOnly)) {
        return false;
    }
    bool complete = false;
    {
        // The enclosing block destroys the statement before close() is called; SQLite does not
        // fully close a connection that still has unfinalized statements.
        SqliteStatement statement = handle->database.prepare(sql);
        if (statement.isValid()) {
            bool bound = true;
            for (int i = 0; i < values.size() && bound; ++i) {
                // SQL parameters count from 1 and the list from 0. The first value that fails to
                // bind ends the loop, and the statement is then not stepped at all.
                bound = statement.bind(i + 1, values.at(i));
            }
            while (bound && statement.step()) {
                row(statement);
            }
            // The loop above ends both after the last row and on an error, so hasError() is what
            // tells a full read from a broken one. A statement with no matching rows still counts
            // as complete.
            complete = bound && !statement.hasError();
        }
    }
    handle->database.close();
    return complete;
}

QString QX_SqliteManager::lastValue(const QString &sql, const QVariantList &values, const QString &empty) const {
    // Each row overwrites the result, so the last one wins. The fallback survives only if no row
    // arrives, which includes a file that did not open; a row whose value is NULL gives a null
    // QString instead of the fallback.
    QString result = empty;
    run(sql, values, [&](const SqliteStatement &row) {
        // Read by position, so the wanted column must come first in the SELECT.
        result = row.columnIsNull(0) ? QString() : row.columnText(0);
    });
    return result;
}

QStringList QX_SqliteManager::column(const QString &sql, const QVariantList &values, const QString &name,
                                     bool keep) const {
    auto &handle = referenceHandle();
    // The bound values are not part of the key, so `keep` suits only statements without values;
    // otherwise one value's answer would be returned for another. The separator keeps the
    // statement and the column name apart.
    const QString key = sql + QLatin1Char('\x1f') + name;
    if (keep && handle) {
        const auto known = handle->lists.constFind(key);
        if (known != handle->lists.cend()) {
            return *known;
        }
    }
    QStringList result;
    const bool complete = run(sql, values, [&](const SqliteStatement &row) { result.append(text(row, name)); });
    // run() reports a complete read only when a handle exists, so the handle needs no second null
    // check. A partial list is still returned to this caller but not stored.
    if (keep && complete) {
        handle->lists.insert(key, result);
    }
    return result;
}

QStringList QX_SqliteManager::codeList(const QString &table) const {
    // The table name is part of the statement and so of the key, which keeps the code lists apart.
    return column("SELECT * FROM " + table, {}, QStringLiteral("display_name"), true);
}

// Expects statements that yield these four columns; one that is absent or NULL leaves its field
// null. Department and major fields are not touched.
QList<QX_SchoolEntity> QX_SqliteManager::schools(const QString &sql, const QVariantList &values) const {
    QList<QX_SchoolEntity> result;
    run(sql, values, [&](const SqliteStatement &row) {
        QX_SchoolEntity school;
        school.schoolName = text(row, QStringLiteral("schoolName"));
        school.schoolCode = text(row, QStringLiteral("schoolCode"));
        school.areaCode = text(row, QStringLiteral("areaCode"));
        school.areaName = text(row, QStringLiteral("areaName"));
        result.append(school);
    });
    return result;
}

// Puts the area into areaName and areaCode, whereas selectAllProvince() uses schoolName and
// schoolCode. Code that handles both kinds of row must read the matching pair.
QList<QX_SchoolEntity> QX_SqliteManager::areasAsSchools(const QString &sql, const QVariantList &values) const {
    QList<QX_SchoolEntity> result;
    run(sql, values, [&](const SqliteStatement &row) {
        QX_SchoolEntity area;
        area.areaName = text(row, QStringLiteral("areaName"));
        area.areaCode = text(row, QStringLiteral("areaCode"));
        result.append(area);
    });
    return result;
}

// Certificates, nations, education, politics.

QString QX_SqliteManager::queryCertificateStringWithCertificateCode(const QString &code) const {
    return lastValue("SELECT display_name FROM " + kCertificateTable + " where id=?", {code}, QLatin1String(""));
}

QString QX_SqliteManager::queryCertificateCodeWithCertificateString(const QString &name) const {
    return lastValue("SELECT id FROM " + kCertificateTable + " where display_name=?", {name}, QLatin1String(""));
}

QStringList QX_SqliteManager::queryCertificateType() const {
    return codeList(kCertificateTable);
}

QString QX_SqliteManager::queryNationNameWithNationCode(const QString &code) const {
    return lastValue("SELECT display_name FROM " + kNationTable + " where id=?", {code}, QLatin1String(""));
}

QString QX_SqliteManager::queryNationCodeWithNationName(const QString &name) const {
    return lastValue("SELECT id FROM " + kNationTable + " where display_name=?", {name}, QLatin1String(""));
}

QStringList QX_SqliteManager::queryNationType() const {
    return codeList(kNationTable);
}

QString QX_SqliteManager::queryEducationStringWithEducationCode(const QString &code) const {
    // Passed as the fallback of lastValue(), so the code also comes back unchanged when the file
    // cannot be read, not just when it has no row.
    const QString unknown = QX_ObjectJudge::isExistWithString(code) ? code : QLatin1String("");
    return lastValue("SELECT display_name FROM " + kEducationTable + " where id=?", {code}, unknown);
}

QString QX_SqliteManager::queryEducationCodeWithEducationString(const QString &name) const {
    return lastValue("SELECT id FROM " + kEducationTable + " where display_name=?", {name}, QLatin1String(""));
}

QStringList QX_SqliteManager::queryEducationType() const {
    return codeList(kEducationTable);
}

QString QX_SqliteManager::querypoliticalStringWithpoliticalCode(const QString &code) const {
    return lastValue("SELECT display_name FROM " + kPoliticsTable + " where id=?", {code}, QLatin1String(""));
}

QString QX_SqliteManager::querypoliticalCodeWithpoliticalString(const QString &name) const {
    return lastValue("SELECT id FROM " + kPoliticsTable + " where display_name=?", {name}, QLatin1String(""));
}

QStringList QX_SqliteManager::querypoliticalType() const {
    return codeList(kPoliticsTable);
}

// Industries and positions.

QList<QX_FindJobSchoolEntity> QX_SqliteManager::selectIndustryData() const {
    QList<QX_FindJobSchoolEntity> result;
    run("SELECT * FROM " + kIndustryTable, {}, [&](const SqliteStatement &row) {
        QX_FindJobSchoolEntity industry;
        industry.schoolName = text(row, QStringLiteral("display_name"));
        industry.codeNo = text(row, QStringLiteral("code"));
        industry.ifMakeFlage = true;
        result.append(industry);
    });
    return result;
}

QString QX_SqliteManager::selectJobIndustryCodeFromIndustry(const QString &name) const {
    // The null fallback matters to selectJobPostion(), which skips an industry whose code is null.
    return lastValue("SELECT code FROM " + kIndustryTable + " where display_name = ?", {name}, QString());
}

QString QX_SqliteManager::selectJobIndustryNameFromIndustryCode(const QString &code) const {
    return lastValue("SELECT display_name FROM " + kIndustryTable + " where code = ?", {code}, QString());
}

QString QX_SqliteManager::selectJobCodeFromJobName(const QString &name) const {
    return lastValue("SELECT code FROM " + kJobTable + " where name = ?", {name}, QString());
}

QList<QX_FindJobSchoolEntity> QX_SqliteManager::selectJobPostion(const QStringList &industryNames) const {
    QList<QX_FindJobSchoolEntity> result;
    for (const QString &name : industryNames) {
        // This lookup has opened and closed the database before the next one starts, so the two
        // never overlap. A name listed twice gives its positions twice.
        const QString code = selectJobIndustryCodeFromIndustry(name);
        // Without a code the prefix would match every position.
        if (code.isNull()) {
            continue;
        }
        // The C++ literal '\\' reaches SQLite as a single backslash, the character that
        // likeLiteral() puts before wildcards. An industry code of "01" selects each position
        // whose code starts with 01.
        run("SELECT code,name FROM " + kJobTable + " where  code LIKE ? ESCAPE '\\'", {prefixPattern(code)},
            [&](const SqliteStatement &row) {
                QX_FindJobSchoolEntity position;
                position.schoolName = text(row, QStringLiteral("name"));
                position.codeNo = text(row, QStringLiteral("code"));
                position.ifMakeFlage = false;
                result.append(position);
            });
    }
    return result;
}

// Areas.

QList<QX_CityEntity> QX_SqliteManager::selectCityInfo() const {
    auto &handle = referenceHandle();
    // Tests whether the table was read, not whether it has rows: an empty table that was read in
    // full is kept too.
    if (handle && handle->areas) {
        return *handle->areas;
    }
    QList<QX_CityEntity> result;
    const bool complete = run("SELECT * FROM " + kAreaTable, {}, [&](const SqliteStatement &row) {
        QX_CityEntity area;
        area.areaCode = text(row, QStringLiteral("areaCode"));
        area.areaName = text(row, QStringLiteral("areaName"));
        area.baiduCode = text(row, QStringLiteral("baiduCode"));
        area.areaLevel = text(row, QStringLiteral("areaLevel"));
        result.append(area);
    });
    // A file that did not open or a read that failed part way is tried again next time.
    if (complete) {
        // A complete run implies that the handle exists. On a partial read this is skipped, and
        // the rows read so far are returned for this call only.
        handle->areas = result;
    }
    return result;
}

QList<QX_CityEntity> QX_SqliteManager::selectAllCityLevelInfo() const {
    // This is a copy of the kept list. Qt's implicit sharing detaches it when rows are removed, so
    // the kept table stays whole.
    QList<QX_CityEntity> result = selectCityInfo();
    result.removeIf([](const QX_CityEntity &area) { return area.areaLevel != QLatin1String("2"); });
    return result;
}

QList<QX_SchoolEntity> QX_SqliteManager::selectAllProvince() const {
    QList<QX_SchoolEntity> result;
    run("select * from " + kAreaTable + " where arealevel in (1)   order by areacode", {},
        [&](const SqliteStatement &row) {
            QX_SchoolEntity province;
            province.schoolName = text(row, QStringLiteral("areaName"));
            province.schoolCode = text(row, QStringLiteral("areaCode"));
            result.append(province);
        });
    return result;
}

QStringList QX_SqliteManager::selectCityFromePorviceCode(const QString &provinceCode) const {
    // The parent code is compared as a number; anything but a decimal integer matches nothing.
    bool isNumber = false;
    // Surrounding spaces are dropped: " 11 " is looked up as 11, while "11a" or an empty text
    // returns an empty list without touching the database.
    const qint64 parent = provinceCode.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        return {};
    }
    return column("select * from " + kAreaTable + " where parentcode=(?) and arealevel in (2) order by areacode",
                  {parent}, QStringLiteral("areaName"));
}

// The argument is an area code prefix, not a name: "44" selects the level 2 rows whose code starts
// with 44.
QList<QX_SchoolEntity> QX_SqliteManager::selectCitysWithProvinceName(const QString &codePrefix) const {
    return areasAsSchools("SELECT areacode,areaName FROM " + kAreaTable +
                              " where areacode like ? ESCAPE '\\' and arealevel in('2')",
                          {prefixPattern(codePrefix)});
}

// Works like the city lookup one level down: "4403" selects the level 3 rows whose code starts
// with 4403. selectAreaCodeWithAreaRealNameString() relies on it to search within one city.
QList<QX_SchoolEntity> QX_SqliteManager::selectDistrictWithCityName(const QString &codePrefix) const {
    return areasAsSchools("SELECT areacode,areaName FROM " + kAreaTable +
                              " where areacode like ? ESCAPE '\\' and arealevel in('3')",
                          {prefixPattern(codePrefix)});
}

// Matches the same rows as selectDistrictWithCityName() but returns the names alone.
QStringList QX_SqliteManager::selectAearNameWithCityName(const QString &codePrefix) const {
    return column("SELECT areacode,areaName FROM " + kAreaTable +
                      " where areacode like ? ESCAPE '\\' and arealevel in('3')",
                  {prefixPattern(codePrefix)}, QStringLiteral("areaName"));
}

QString QX_SqliteManager::selectAreaCodeWithAreaName(const QString &namePrefix) const {
    // Starts as "" for the case of no match. A matching row with a NULL code makes it null, which
    // areaCodeOfPlace() turns back into "".
    QString result = QLatin1String("");
    run("SELECT areacode,areaName FROM " + kAreaTable + " where areaName like ? ESCAPE '\\'",
        {prefixPattern(namePrefix)}, [&](const SqliteStatement &row) { result = text(row, QStringLiteral("areaCode")); });
    return result;
}

QString QX_SqliteManager::areaCodeOfPlace(const QString &name) const {
    // A blank name begins every area name: it would give the table's last row.
    if (name.trimmed().isEmpty()) {
        return QString(QLatin1String(""));
    }
    // Trimming serves only the blank test above; the name is searched as given, with any spaces it
    // has.
    const QString code = selectAreaCodeWithAreaName(name);
    return code.isNull() ? QString(QLatin1String("")) : code;
}

QString QX_SqliteManager::selecCityNameFromCityCode(const QString &code) const {
    // Reads the separate city code table, not the area table behind the other area lookups.
    return lastValue("SELECT areaName FROM " + kCityCodeTable + " where areaCode=?", {code}, QString());
}

QStringList QX_SqliteManager::selecProvinceAndCityAndDistrictNameFromDistrictCode(const QString &districtCode) const {
    // The levels are cut out of the code by position, which takes at least six characters.
    if (districtCode.size() < 6) {
        return {};
    }
    QStringList names;
    // The code of each upper level is a prefix of the district's: "440305" is looked up as 44,
    // 4403 and 440305. The order matters, since shownAreaName() takes the first name found as the
    // province.
    for (const QString &code : {districtCode.left(2), districtCode.left(4), districtCode}) {
        const QStringList found = column("SELECT areaName FROM " + kAreaTable + " where areaCode =?", {code},
                                         QStringLiteral("areaName"));
        // A level without a row adds nothing, so the result can hold fewer than three names and a
        // position in it does not by itself tell the level.
        for (const QString &name : found) {
            names.append(shownAreaName(name, names));
        }
    }
    return names;
}

QString QX_SqliteManager::selectAreaCodeWithAreaRealNameString(const QString &placeText) const {
    const QStringList parts = placeText.split(QLatin1Char(','));
    // Empty parts count, so ",,X" passes, while a text with fewer or more than two commas gives
    // "".
    if (parts.size() != 3) {
        return QLatin1String("");
    }
    const QString &province = parts.at(0);
    QString city = parts.at(1);
    const QString &district = parts.at(2);

    // The table is searched by the full name of these three regions, while the place text may
    // carry the short one.
    QString searched = district;
    if (district == QStringLiteral("香港")) {
        searched = QStringLiteral("香港特别行政区");
    } else if (district == QStringLiteral("澳门")) {
        searched = QStringLiteral("澳门特别行政区");
    } else if (district == QStringLiteral("台湾")) {
        searched = QStringLiteral("台湾省");
    }
    const QStringList codes = column("SELECT areacode,areaName FROM " + kAreaTable + " where areaName = ?",
                                     {searched}, QStringLiteral("areaCode"));
    // A name found exactly once settles the answer, and the province and city parts are not looked
    // at.
    if (codes.size() == 1) {
        return codes.first();
    }

    // Ambiguous or unknown: look among the districts of the city found by name. A municipality's
    // city comes as the province name without its last character ("北京" of "北京市").
    if (!province.isEmpty() && city == province.chopped(1)) {
        city = province;
    }
    const QString cityPrefix = selectAreaCodeWithAreaName(city);
    // Only districts whose code starts with the city's code are compared, which separates
    // districts of the same name in different cities. The first match is returned.
    for (const QX_SchoolEntity &area : selectDistrictWithCityName(cityPrefix)) {
        if (area.areaName == district) {
            return area.areaCode;
        }
    }
    // The city did not settle it: the last exact match from the first search is used, or "" if
    // there was none.
    return codes.isEmpty() ? QLatin1String("") : codes.last();
}

// Schools, departments, majors.

QList<QX_SchoolEntity> QX_SqliteManager::selectSchoolDataWithSchoolName(const QString &searchText) const {
    // The text may stand anywhere in the name. SQLite's LIKE ignores case for ASCII letters by
    // default, unlike the "=" comparison in selectSchoolCodeWithSchoolName().
    return schools("SELECT * FROM " + kSchoolTable + " where schoolName like ? ESCAPE '\\'",
                   {containsPattern(searchText)});
}

QList<QX_SchoolEntity> QX_SqliteManager::selectSchoolCodeWithSchoolName(const QString &name) const {
    // Returns a list because nothing here limits the match to one row; schools that share a name
    // all come back.
    return schools("SELECT * FROM " + kSchoolTable + " where schoolName=?", {name});
}

QList<QX_SchoolEntity> QX_SqliteManager::selectSchoolDataWithAreaName(const QString &areaCodePrefix) const {
    // Takes an area code prefix despite its name, so a shorter code covers a wider area: "44"
    // includes the schools under 4403.
    return schools("SELECT * FROM " + kSchoolTable + " where areaCode like ? ESCAPE '\\'",
                   {prefixPattern(areaCodePrefix)});
}

QList<QX_SchoolEntity> QX_SqliteManager::selectDepartmentDataWithSchoolCode(const QString &schoolCode) const {
    QList<QX_SchoolEntity> result;
    // A department name can occur in several rows of a school, and "distinct" returns it once.
    // Only departmentName is filled, so the rows carry no school code.
    run("SELECT distinct departmentName FROM " + kDepartmentTable + " where schoolCode=?", {schoolCode},
        [&](const SqliteStatement &row) {
            QX_SchoolEntity department;
            department.departmentName = text(row, QStringLiteral("departmentName"));
            result.append(department);
        });
    return result;
}

QList<QX_SchoolEntity> QX_SqliteManager::selectProfessionDataWithProfessionName(const QString &searchText) const {
    QList<QX_SchoolEntity> result;
    // Matches like the school search and reads majors regardless of school; two rows with the same
    // name both appear, each with its own code.
    run("SELECT * FROM " + kMajorTable + " where majorName like ? ESCAPE '\\'", {containsPattern(searchText)},
        [&](const SqliteStatement &row) {
            QX_SchoolEntity major;
            major.majorName = text(row, QStringLiteral("majorName"));
            major.majorCode = text(row, QStringLiteral("majorCode"));
            result.append(major);
        });
    return result;
}
