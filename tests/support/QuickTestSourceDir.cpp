/*
 * Turns the build's QUICK_TEST_SOURCE_DIR into a string other files link to.
 */
#include "support/QuickTestSourceDir.h"

// The header's extern gives this const external linkage.
const char *const quickTestSourceDir = QUICK_TEST_SOURCE_DIR;
