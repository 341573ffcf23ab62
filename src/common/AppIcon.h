#pragma once

#include <QCoreApplication>
#include <QString>

// Kithbook's application icon: assets/kithbook.svg, installed into the hicolor icon theme as
// "kithbook" (the .desktop file's Icon=), with PNG drawings at 48 and 128 pixels.

// The icon's drawing (SVG): the one installed with the program (for <prefix>/bin, under
// <prefix>/share/icons), else one in the data folders, else, for a program run from its
// build tree, the source's. Empty when there is none.
QString appIconFile(const QString &programFolder = QCoreApplication::applicationDirPath());

// The app_icon of Kithbook's notifications: the drawing's file address (file://...), which
// every notification server opens as it is, whatever its own icon lookup (dunst, for one,
// looks names up only in the folders of its own settings). Empty when there is no drawing.
QString notificationAppIcon();
