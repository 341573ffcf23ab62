/*
 * Pairs a text key with the getter and setter of one ContactEntity attribute, so that callers can
 * copy the text attributes in a loop instead of naming each one. A row's read and write pointers
 * must belong to the same attribute, or a value read from one would be written into another.
 */
#include "friends/FriendTextFields.h"

#include "store/ContactEntity.h"

std::span<const FriendTextField> friendTextFields()
{
    using C = ContactEntity;
    // Static, because the returned span only points at the rows and must stay valid after the
    // call.
    static const FriendTextField fields[] = {
        {"memberName", &C::name, &C::setName},
        {"memberEmail", &C::email, &C::setEmail},
        {"memberPhone", &C::phone, &C::setPhone},
        {"nickname", &C::nickname, &C::setNickname},
        {"spouse", &C::spouse, &C::setSpouse},
        {"kids", &C::kids, &C::setKids},
        {"pets", &C::pets, &C::setPets},
        {"parents", &C::parents, &C::setParents},
        {"occupation", &C::occupation, &C::setOccupation},
        {"hobbies", &C::hobbies, &C::setHobbies},
        {"contactPreference", &C::contactPreference, &C::setContactPreference},
        {"religion", &C::religion, &C::setReligion},
        {"giftIdeas", &C::giftIdeas, &C::setGiftIdeas},
        {"favDrink", &C::favDrink, &C::setFavDrink},
        {"favFood", &C::favFood, &C::setFavFood},
        {"boundaries", &C::boundaries, &C::setBoundaries},
        {"dietaryRestrictions", &C::dietaryRestrictions, &C::setDietaryRestrictions},
        {"venmo", &C::venmo, &C::setVenmo},
        {"addressLine1", &C::addressLine1, &C::setAddressLine1},
        {"addressLine2", &C::addressLine2, &C::setAddressLine2},
        {"city", &C::city, &C::setCity},
        {"state", &C::state, &C::setState},
        {"postalCode", &C::postalCode, &C::setPostalCode},
        {"country", &C::country, &C::setCountry},
    };
    return fields;
}
