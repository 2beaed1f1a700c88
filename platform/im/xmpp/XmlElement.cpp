/*
 * Holds an XML element as a tree of name, namespace, attributes, text and children, and turns it
 * into UTF-8 bytes. The setters and addChild() return references so that a stanza can be built in
 * chained calls, and child() and attr() read it back. toXml() starts write(), which recurses
 * through the children and hands each the namespace in force.
 */
#include "platform/im/xmpp/XmlElement.h"

namespace {

// Works byte by byte on UTF-8, which is sound because every byte of a multi-byte character is 0x80
// or above and so never equals a markup character.
void appendEscaped(QByteArray &out, const QString &text, bool inAttribute) {
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (inAttribute) out += "&quot;";
            else out += c;
            break;
        case '\'':
            if (inAttribute) out += "&apos;";
            else out += c;
            break;
        // The cast matters where char is signed: the first byte of é, 0xC3, would otherwise be
        // negative, count as below 0x20 and be lost.
        default:
            // Control characters other than tab and line breaks are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out += c;
        }
    }
}

}  // namespace

QString XmlElement::attr(const QString &name) const {
    for (const auto &[key, value] : attrs_) {
        if (key == name) return value;
    }
    return {};
}

bool XmlElement::hasAttr(const QString &name) const {
    for (const auto &pair : attrs_) {
        if (pair.first == name) return true;
    }
    return false;
}

// Searches direct children only and returns the first match; an empty xmlns accepts any namespace.
const XmlElement *XmlElement::child(const QString &name, const QString &xmlns) const {
    for (const XmlElement &c : children_) {
        if (c.name_ == name && (xmlns.isEmpty() || c.xmlns_ == xmlns)) return &c;
    }
    return nullptr;
}

// A missing child and a child without text both give an empty string; use child() to tell them
// apart.
QString XmlElement::childText(const QString &name, const QString &xmlns) const {
    const XmlElement *c = child(name, xmlns);
    return c ? c->text_ : QString();
}

XmlElement &XmlElement::setAttr(const QString &name, const QString &value) {
    for (auto &pair : attrs_) {
        // Replacing in place keeps the name unique, since XML forbids repeated attributes.
        if (pair.first == name) {
            pair.second = value;
            return *this;
        }
    }
    attrs_.append({name, value});
    return *this;
}

XmlElement &XmlElement::setText(const QString &text) {
    text_ = text;
    return *this;
}

XmlElement &XmlElement::appendText(const QString &text) {
    text_ += text;
    return *this;
}

XmlElement &XmlElement::addChild(const QString &name, const QString &xmlns) {
    children_.append(XmlElement(name, xmlns));
    // Use this reference before adding another child to the same parent, as appending can move the
    // stored elements.
    return children_.last();
}

XmlElement &XmlElement::addChild(XmlElement element) {
    children_.append(std::move(element));
    return children_.last();
}

QByteArray XmlElement::toXml() const {
    QByteArray out;
    out.reserve(256);
    write(out, QString());
    return out;
}

void XmlElement::write(QByteArray &out, const QString &parentNs) const {
    out += '<';
    out += name_.toUtf8();
    // The namespace is declared only where it changes: a body in jabber:client inside a message in
    // jabber:client gets no xmlns of its own.
    if (!xmlns_.isEmpty() && xmlns_ != parentNs) {
        out += " xmlns=\"";
        appendEscaped(out, xmlns_, true);
        out += '"';
    }
    for (const auto &[key, value] : attrs_) {
        out += ' ';
        out += key.toUtf8();
        out += "=\"";
        appendEscaped(out, value, true);
        out += '"';
    }
    if (children_.isEmpty() && text_.isEmpty()) {
        out += "/>";
        return;
    }
    out += '>';
    // Text always precedes the children, so text that stood between them does not keep its place.
    appendEscaped(out, text_, false);
    // An element without a namespace passes on its parent's, so grandchildren compare against the
    // one really in force.
    const QString ns = xmlns_.isEmpty() ? parentNs : xmlns_;
    for (const XmlElement &c : children_) c.write(out, ns);
    out += "</";
    out += name_.toUtf8();
    out += '>';
}
