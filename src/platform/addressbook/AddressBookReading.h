#pragma once

#include "platform/addressbook/AddressBookEntry.h"

#include <QList>
#include <QString>
#include <functional>

// What an address book holds: its readable entries in the source's order, how many entries
// could not be read, and why the source itself could not be read, if it could not.
struct AddressBookContents
{
    QList<AddressBookEntry> entries;
    int unreadableCount = 0;
    // In words for the user; empty when the source was read.
    QString errorMessage;
};

// How a reading reports how far it has come (`done` of `total`: bytes of a file, files of a
// folder) and learns that it is no longer wanted. Both may be left empty.
struct ReadingProgress
{
    std::function<void(qint64 done, qint64 total)> report;
    std::function<bool()> stopRequested;
};

// Reads the address book at `path`: a vCard file, or a folder of them (a vdir, as CardDAV
// sync tools keep one: a file per card, named *.vcf). In a folder, hidden files and files of
// other names are left alone, and a .vcf file that cannot be opened or holds no card counts
// as one unreadable entry. Only reads: the source is never written.
AddressBookContents readAddressBook(const QString &path, const ReadingProgress &progress = {});
