#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One XML element of a stanza, detached from the protocol library: built on the protocol
// thread from what arrived, handed to the main thread, read there by the handlers; and built
// by the handlers for what is sent. Reading never fails: a missing attribute is empty text, a
// missing child is null.
class XmlElement final {
public:
    XmlElement() = default;
    explicit XmlElement(QString name, QString xmlns = {}) : name_(std::move(name)), xmlns_(std::move(xmlns)) {}

    [[nodiscard]] const QString &name() const { return name_; }
    [[nodiscard]] const QString &xmlns() const { return xmlns_; }
    [[nodiscard]] bool isNull() const { return name_.isEmpty(); }
    [[nodiscard]] QString attr(const QString &name) const;
    [[nodiscard]] bool hasAttr(const QString &name) const;
    [[nodiscard]] const QString &text() const { return text_; }
    [[nodiscard]] const QList<XmlElement> &children() const { return children_; }
    // The first child of that name (and namespace, when given), or null.
    [[nodiscard]] const XmlElement *child(const QString &name, const QString &xmlns = {}) const;
    // The text of that child, or empty.
    [[nodiscard]] QString childText(const QString &name, const QString &xmlns = {}) const;

    XmlElement &setAttr(const QString &name, const QString &value);
    XmlElement &setText(const QString &text);
    XmlElement &appendText(const QString &text);
    // Adds a child and returns it (a reference valid until the next child is added).
    XmlElement &addChild(const QString &name, const QString &xmlns = {});
    XmlElement &addChild(XmlElement element);

    // Serialised with the namespace written where it differs from the parent's
    // (the top element's namespace is written only when set).
    [[nodiscard]] QByteArray toXml() const;

private:
    void write(QByteArray &out, const QString &parentNs) const;

    QString name_;
    QString xmlns_;
    QList<QPair<QString, QString>> attrs_;
    QList<XmlElement> children_;
    QString text_;
};
