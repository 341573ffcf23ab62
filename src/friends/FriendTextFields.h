#pragma once

#include <QString>
#include <span>

class ContactEntity;

// The friend's text attributes as the editor holds them: the editor's name for each (the
// key QML binds to) and the attribute it is read from and written back to. Six of them
// (contactPreference, religion, favDrink, favFood, boundaries, venmo) have no field on the
// form; they are carried through unchanged.
struct FriendTextField
{
    const char *key;
    QString (ContactEntity::*read)() const;
    void (ContactEntity::*write)(const QString &);
};

std::span<const FriendTextField> friendTextFields();
