#pragma once

#include "kvhiscore/RefString.h"

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share) with a trailing "/",
// created when missing; empty when the user has none.
TRefString UserDataFolder();

// The folder of the file the library's code was loaded from, with a trailing "/".
const TRefString& LibraryFolder();
// Tests point the library at a folder of their own.
void SetLibraryFolder(const char* folder);

// Creates the folder below an existing parent when it is missing; false when it cannot.
bool MakeFolder(const char* path);
