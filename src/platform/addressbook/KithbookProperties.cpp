/*
 * Lists the text properties of a friend in one static table, so that the card reader can store a
 * value by looping over rows: the property's name, the KithbookExtras field it fills and the
 * editor's key. The returned span stays valid until the program ends.
 */
#include "platform/addressbook/KithbookProperties.h"

std::span<const KithbookTextProperty> kithbookTextProperties()
{
    using E = KithbookExtras;
    static const KithbookTextProperty properties[] = {
        {"X-KITHBOOK-HOBBIES", &E::hobbies, "hobbies"},
        {"X-KITHBOOK-GIFT-IDEAS", &E::giftIdeas, "giftIdeas"},
        {"X-KITHBOOK-DIETARY-RESTRICTIONS", &E::dietaryRestrictions, "dietaryRestrictions"},
        {"X-KITHBOOK-FAVORITE-FOOD", &E::favFood, "favFood"},
        {"X-KITHBOOK-FAVORITE-DRINK", &E::favDrink, "favDrink"},
        {"X-KITHBOOK-RELIGION", &E::religion, "religion"},
        {"X-KITHBOOK-BOUNDARIES", &E::boundaries, "boundaries"},
        {"X-KITHBOOK-PETS", &E::pets, "pets"},
        {"X-KITHBOOK-PAYMENT-HANDLE", &E::venmo, "venmo"},
        {"X-KITHBOOK-CONTACT-PREFERENCE", &E::contactPreference, "contactPreference"},
    };
    return properties;
}
