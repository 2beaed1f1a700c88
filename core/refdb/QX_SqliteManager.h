#pragma once

#include "core/refdb/QX_CityEntity.h"
#include "core/refdb/QX_FindJobSchoolEntity.h"
#include "core/refdb/QX_SchoolEntity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class SqliteDatabase;
class SqliteStatement;

// The only reader of the read-only reference database external.db of the bundle: certificate
// types, nations, education levels, political statuses, industries and positions, areas of three
// levels, city names, schools, departments and majors.
//
// One database handle serves the process; createDataBase makes it (without opening the file) and
// every lookup opens it, runs one statement and closes it again. The exceptions are the whole
// tables: the area table (selectCityInfo) and the four code lists (query...Type), read once for
// the handle and kept: the file is read-only bundle data, the job lists shorten every address
// against all areas, and the resume and profile forms read the code lists for every record.
// resetDataBase forgets them. A lookup before any createDataBase, or on a missing or damaged file,
// gives its empty result (not kept: the next lookup reads again).
//
// Every value reaches SQL as a bound parameter: a name holding a quote simply matches nothing,
// and in the LIKE searches "%" and "_" typed by the user match themselves.
//
// Single-value lookups give the value of the last row the statement yields. Lookups whose comment
// says they give "nothing" return a null QString when no row matches; the others return "" (not
// null).
class QX_SqliteManager final {
public:
    QX_SqliteManager() = default;

    [[nodiscard]] static QX_SqliteManager *shareSqliteManager();
    // Creates the process-wide handle on the bundle's external.db at the first call; returns it.
    SqliteDatabase *createDataBase();
    // Drops the handle, as before the first createDataBase (tests, or a bundle that changed).
    static void resetDataBase();

    // Certificate types.
    [[nodiscard]] QString queryCertificateStringWithCertificateCode(const QString &code) const;
    [[nodiscard]] QString queryCertificateCodeWithCertificateString(const QString &name) const;
    [[nodiscard]] QStringList queryCertificateType() const;
    // Nations.
    [[nodiscard]] QString queryNationNameWithNationCode(const QString &code) const;
    [[nodiscard]] QString queryNationCodeWithNationName(const QString &name) const;
    [[nodiscard]] QStringList queryNationType() const;
    // Education levels. A code without a row comes back unchanged; a blank one gives "".
    [[nodiscard]] QString queryEducationStringWithEducationCode(const QString &code) const;
    [[nodiscard]] QString queryEducationCodeWithEducationString(const QString &name) const;
    [[nodiscard]] QStringList queryEducationType() const;
    // Political statuses.
    [[nodiscard]] QString querypoliticalStringWithpoliticalCode(const QString &code) const;
    [[nodiscard]] QString querypoliticalCodeWithpoliticalString(const QString &name) const;
    [[nodiscard]] QStringList querypoliticalType() const;

    // Industries (ifMakeFlage true) and positions (false).
    [[nodiscard]] QList<QX_FindJobSchoolEntity> selectIndustryData() const;
    [[nodiscard]] QString selectJobIndustryCodeFromIndustry(const QString &name) const;      // nothing
    [[nodiscard]] QString selectJobIndustryNameFromIndustryCode(const QString &code) const;  // nothing
    [[nodiscard]] QString selectJobCodeFromJobName(const QString &name) const;               // nothing
    // The positions of each named industry, industry after industry.
    [[nodiscard]] QList<QX_FindJobSchoolEntity> selectJobPostion(const QStringList &industryNames) const;

    // Areas. Every row in table order, read from the file at the first call for the handle.
    [[nodiscard]] QList<QX_CityEntity> selectCityInfo() const;
    [[nodiscard]] QList<QX_CityEntity> selectAllCityLevelInfo() const;
    // Provinces by code: schoolName = the province's name, schoolCode = its code.
    [[nodiscard]] QList<QX_SchoolEntity> selectAllProvince() const;
    // Names of the cities whose parent is the province code (compared as a number), by code.
    [[nodiscard]] QStringList selectCityFromePorviceCode(const QString &provinceCode) const;
    // Cities / districts whose code begins with the prefix (areaName, areaCode).
    [[nodiscard]] QList<QX_SchoolEntity> selectCitysWithProvinceName(const QString &codePrefix) const;
    [[nodiscard]] QList<QX_SchoolEntity> selectDistrictWithCityName(const QString &codePrefix) const;
    [[nodiscard]] QStringList selectAearNameWithCityName(const QString &codePrefix) const;
    // The code of the last area whose name begins with the text.
    [[nodiscard]] QString selectAreaCodeWithAreaName(const QString &namePrefix) const;
    // The area code a place name stands for in the requests that filter by place (the same
    // look-up); the empty text for a blank name or a name of no area.
    [[nodiscard]] QString areaCodeOfPlace(const QString &name) const;
    [[nodiscard]] QString selecCityNameFromCityCode(const QString &code) const;  // nothing
    // Province, city and district names of a district code, as shown to the user.
    [[nodiscard]] QStringList selecProvinceAndCityAndDistrictNameFromDistrictCode(const QString &districtCode) const;
    // The district code of "province,city,district" (a reverse-geocoded place).
    [[nodiscard]] QString selectAreaCodeWithAreaRealNameString(const QString &placeText) const;

    // Schools, departments, majors.
    [[nodiscard]] QList<QX_SchoolEntity> selectSchoolDataWithSchoolName(const QString &text) const;
    [[nodiscard]] QList<QX_SchoolEntity> selectSchoolCodeWithSchoolName(const QString &name) const;
    [[nodiscard]] QList<QX_SchoolEntity> selectSchoolDataWithAreaName(const QString &areaCodePrefix) const;
    [[nodiscard]] QList<QX_SchoolEntity> selectDepartmentDataWithSchoolCode(const QString &schoolCode) const;
    [[nodiscard]] QList<QX_SchoolEntity> selectProfessionDataWithProfessionName(const QString &text) const;

private:
    using RowHandler = std::function<void(const SqliteStatement &)>;
    // Opens the handle, runs the statement with the values bound in order, hands every row to
    // `row` and closes the handle. True only when every row was read: false when the handle is
    // missing, the file does not open, or the statement failed.
    bool run(const QString &sql, const QVariantList &values, const RowHandler &row) const;
    // The text of the last row's first column; `empty` when no row matches.
    [[nodiscard]] QString lastValue(const QString &sql, const QVariantList &values, const QString &empty) const;
    // The column `name` of every row; with `keep`, kept for the handle under the statement once
    // every row was read.
    [[nodiscard]] QStringList column(const QString &sql, const QVariantList &values, const QString &name,
                                     bool keep = false) const;
    // The "display_name" of every row of a code table, in table order, kept for the handle.
    [[nodiscard]] QStringList codeList(const QString &table) const;
    [[nodiscard]] QList<QX_SchoolEntity> schools(const QString &sql, const QVariantList &values) const;
    [[nodiscard]] QList<QX_SchoolEntity> areasAsSchools(const QString &sql, const QVariantList &values) const;
};
