#pragma once

#include <QByteArray>
#include <QString>
#include <span>

// What a friend has beyond the properties of a vCard. Kithbook writes these as X-KITHBOOK-…
// properties, which other applications keep or ignore, so that a second Kithbook gets
// the whole friend back.
struct KithbookExtras
{
    QString hobbies;
    QString giftIdeas;
    QString dietaryRestrictions;
    QString favFood;
    QString favDrink;
    QString religion;
    QString boundaries;
    QString pets;
    QString venmo;
    QString contactPreference;
    // The keep-in-touch interval as ReminderFrequency's raw value.
    int reminderFrequency = 0;
    // The note with its styles, as AttributedText archives it; empty without a note.
    QByteArray styledNote;

    friend bool operator==(const KithbookExtras &, const KithbookExtras &) = default;
};

// One text property: its vCard name, where the friend keeps it, and the friend editor's key.
struct KithbookTextProperty
{
    const char *name;
    QString KithbookExtras::*field;
    const char *editorKey;
};

std::span<const KithbookTextProperty> kithbookTextProperties();

inline constexpr char kKeepInTouchProperty[] = "X-KITHBOOK-KEEP-IN-TOUCH";
inline constexpr char kStyledNoteProperty[] = "X-KITHBOOK-STYLED-NOTE";
