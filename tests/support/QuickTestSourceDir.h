#pragma once

// The folder whose tst_*.qml files a Quick test runs. The shared Quick test main is compiled
// once; each test binary defines this in QuickTestSourceDir.cpp, built with its own folder.
extern const char *const quickTestSourceDir;
