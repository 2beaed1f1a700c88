#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One row of the resume preview: labelled lines (a label and a value each; the labels "" and
// "tilte" show no left text), or, for an honour, its text and its picture URLs joined by ",".
struct QX_FindJobPreviewRow {
    using Line = QPair<QString, QString>;
    QList<Line> lines;
    bool honour = false;
    QString honourText;
    QString picPath;

    friend bool operator==(const QX_FindJobPreviewRow &, const QX_FindJobPreviewRow &) = default;
};

// The preview's content: section title to its rows.
using QX_FindJobPreviewSections = QMap<QString, QList<QX_FindJobPreviewRow>>;

// A section header: its icon (a bundle image) and its title.
struct QX_FindJobPreviewHeader {
    QString icon;
    QString title;
};
