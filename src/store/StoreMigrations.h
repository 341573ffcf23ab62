#pragma once

#include <QList>

// The numbered layout changes of the store file, oldest first: step N takes a store from
// version N-1 to version N. Steps are fixed once released; a new layout adds a step.
QList<const char *> storeMigrations();
