/*
 * Holds one member's scores as text and fills them from a JSON object.
 */
#pragma once

#include "core/RecordFill.h"

#include <QJsonObject>
#include <QString>

// One member's scores, from an element of "data"."list" of "findScorePageList.json".
struct QX_RunAnalysisResEntity {
    QString realName;
    QString studentNo;
    QString membeAccountId;
    QString scoreFinal;
    QString scoreNormal;
    QString scoreExam;

    [[nodiscard]] static QX_RunAnalysisResEntity fromReply(const QJsonObject &reply) {
        // The values are assigned by position, so their order must match the field declarations.
        // All six are QString, so the compiler would not notice two swapped entries.
        return {fillText(reply, QStringLiteral("realName")),    fillText(reply, QStringLiteral("studentNo")),
                fillText(reply, QStringLiteral("membeAccountId")), fillText(reply, QStringLiteral("scoreFinal")),
                fillText(reply, QStringLiteral("scoreNormal")), fillText(reply, QStringLiteral("scoreExam"))};
    }

    bool operator==(const QX_RunAnalysisResEntity &) const = default;
};
