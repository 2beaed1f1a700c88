#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <initializer_list>

// The fields of a form request in the order they go out. A request lists its fields one by one,
// in the order the server reads them, and they are sent so:
//     {{"userId", id}, {"pwd", oldPassword}, {"newPwd", newPassword}}
// A map (a dictionary handed over by another part of the app) gives its keys in sorted order,
// each value as its text.
class QX_FormParameters final {
public:
    using Field = QPair<QString, QString>;

    QX_FormParameters() = default;
    QX_FormParameters(std::initializer_list<Field> fields) : fields_(fields) {}
    // Implicit, so a dictionary can be passed where parameters are asked for.
    QX_FormParameters(const QVariantMap &map) {
        fields_.reserve(map.size());
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            fields_.append({it.key(), it.value().toString()});
        }
    }

    // A value as a form field of ours carries it: a null text goes out as the empty one.
    [[nodiscard]] static QString fieldText(const QString &value) {
        return value.isNull() ? QString(QLatin1String("")) : value;
    }

    [[nodiscard]] const QList<Field> &fields() const { return fields_; }
    // Adds a field after the others: forms whose fields depend on the case keep their order.
    void append(const QString &key, const QString &value) { fields_.append({key, value}); }
    // The first field of that name, as a service reads back a form its caller built; a null text
    // when there is none.
    [[nodiscard]] QString value(const QString &key) const {
        for (const Field &field : fields_) {
            if (field.first == key) {
                return field.second;
            }
        }
        return QString();
    }

private:
    QList<Field> fields_;
};
