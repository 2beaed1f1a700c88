#pragma once

#include <QString>

// What a business card ("card@card;<id>;<picture>;<name>;<number>;friend|group") shows, and whom it
// opens. The id decides: the number is derived from it (a person's account, user id + 100000; a
// circle's number, circle id + 1000000000), and where the app knows the person or the circle,
// the name and picture are what it knows. The name and picture the card carries stand only for
// an id the app knows nothing of, and never when they are somebody else's (a person's, another
// circle's, the system's): a card cannot show one person and open another.
//
// The id is read once, into the app's one form (QX_MessageFormat::idOf: "010008" is 10008), and
// that value alone gives the number, the name, the picture, the look-up and what a tap opens. A
// card whose id is no id (missing, signed, spaced, beyond the ids' range) opens nothing and shows
// kUnopenable with no number and the kind's placeholder: nothing it claims.
struct QX_BusinessCard {
    static const QString kUnopenable;  // "名片"

    bool circle = false;  // the type field is anything but "friend"
    QString id;           // the person's user id or the circle's id, in its one form: what a tap
                          // opens; empty when the card's id is no id
    QString name;
    QString picture;      // empty: the kind's placeholder
    QString number;       // empty for a card whose id is no id

    // The card of a "card@card" text (fields it lacks read as empty). A person nothing here
    // names is looked up, and the chat draws the card again when the answer comes.
    [[nodiscard]] static QX_BusinessCard of(const QString &text);
    // Only whom the card opens (`circle` and `id`), without asking what the app knows of them.
    [[nodiscard]] static QX_BusinessCard target(const QString &text);
};
