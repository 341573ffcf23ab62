/*
 * Builds a vCard 3.0 export in memory. One lambda makes a folded PHOTO property and the other
 * wraps properties in a card; the detailed first card is written out, and the rest come from a
 * list of names. The pictures depend on fixed seeds, so the sample keeps the same people and tints
 * from run to run.
 */
#pragma once

#include "support/TestPictures.h"

#include <QByteArray>
#include <QColor>
#include <QPainter>

// An address book as a phone exports it, for the contact picker's screens: a dozen people,
// most with a photo, the first in name order with every detail the friend editor imports.
inline QByteArray sampleAddressBook()
{
    const auto photo = [](int seed) {
        QImage picture = testpictures::scene({240, 240});
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor::fromHsv((seed * 53) % 360, 110, 210, 120));
        painter.end();
        QByteArray line = "PHOTO;ENCODING=b;TYPE=JPEG:" + testpictures::jpeg(picture, 80).toBase64();
        QByteArray folded = line.left(75);
        // The first line takes 75 bytes; later ones take 74 after the space that marks a
        // continuation, so they are 75 long too.
        for (qsizetype at = 75; at < line.size(); at += 74)
            folded += "\r\n " + line.mid(at, 74);
        return folded + "\r\n";
    };
    const auto card = [](const QByteArray &properties) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + properties + "END:VCARD\r\n";
    };
    QByteArray cards = card("N:Albrecht;Amelia;;;\r\nFN:Amelia Albrecht\r\nNICKNAME:Mia\r\nORG:Charité;\r\n"
                            "TITLE:Paediatric nurse\r\nEMAIL;type=INTERNET:amelia@example.org\r\n"
                            "TEL;type=CELL:+49 151 2345 6789\r\n"
                            "ADR;type=HOME:;;Kastanienallee 12\\nHinterhaus;Berlin;Berlin;10435;Germany\r\n"
                            "NOTE:Met at the climbing gym. Loves Nina Simone.\r\nBDAY:1990-06-14\r\n"
                            "item1.X-ABRELATEDNAMES:Jonas\r\nitem1.X-ABLabel:_$!<Partner>!$_\r\n"
                            "item2.X-ABRELATEDNAMES:Lea\r\nitem2.X-ABLabel:_$!<Daughter>!$_\r\n"
                            + photo(1));
    const char *const others[] = {"Ben Carter",    "Chen Wei",        "Daniela Rossi", "Emil Novák",
                                  "Fatima Haddad", "Greta Lindqvist", "Hugo Dubois",   "Ines García",
                                  "Jonas Becker",  "Kofi Mensah",     "Lena Schmidt",  "Mateo Silva"};
    // Seed 1 went to the first card. Multiples of 4 get no photo: Daniela (4), Hugo (8) and Lena
    // (12).
    int seed = 2;
    for (const char *name : others) {
        const QByteArray full(name);
        // Splits at the first space, because N wants the family name first: "Ben Carter" becomes
        // Carter;Ben.
        const qsizetype space = full.indexOf(' ');
        cards += card("N:" + full.mid(space + 1) + ";" + full.left(space) + ";;;\r\nFN:" + full + "\r\n"
                      + (seed % 4 == 0 ? QByteArray() : photo(seed)));
        ++seed;
    }
    return cards;
}
