#pragma once

class ContactEntity;
class NotificationService;
class ObjectContext;

// Deletes a friend as every screen does: its pending reminders are withdrawn first, while the
// record still holds what their identifiers are made from, then the record is marked deleted
// in `context`, which the caller saves. A friend deleted already is left as it is; without
// `reminders` (where a test needs none) none are withdrawn.
void deleteFriend(ObjectContext &context, ContactEntity &contact, NotificationService *reminders);
