#pragma once

#include <QString>

// What a business card ("card@card;<id>;<picture>;<name>;<number>;friend|group") shows, and whom it
// opens. The id decides: the number is derived from it (a person's account, user id + 100000; a
// circle's number, circle id + 1000000000), and where the app knows the person or the circle,
// the name and picture are what it knows. The name and picture the card carries stand only for
// an id the app knows nothing of, and never when they are somebody else's (a person's, another
// circle's, the system's): a card cannot show one person and open another.
struct QX_BusinessCard {
    bool circle = false;  // the type field is anything but "friend"
    QString id;           // the person's user id or the circle's id: what a tap opens
    QString name;
    QString picture;      // empty: the kind's placeholder
    QString number;       // empty for an id that is no number

    // The card of a "card@card" text (fields it lacks read as empty). A person nothing here
    // names is looked up, and the chat draws the card again when the answer comes.
    [[nodiscard]] static QX_BusinessCard of(const QString &text);
};
