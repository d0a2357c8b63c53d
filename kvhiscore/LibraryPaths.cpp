/*
 * Finds the user's data folder and the folder this code was loaded from, and creates folders on
 * the way. Folder results end in "/", so callers append names directly, and an empty data folder
 * means there is none to use. The library folder is worked out on first use and kept in one static
 * string, which SetLibraryFolder replaces as given, without adding a "/".
 */
#include "kvhiscore/LibraryPaths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

TRefString FolderOfPath(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? TRefString(path, slash - path + 1) : TRefString("./");
}

TRefString FolderOfThisCode()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FolderOfThisCode), &info) && info.dli_fname && info.dli_fname[0])
        return FolderOfPath(info.dli_fname);
    char path[4096];
    // readlink does not terminate its result, so one byte is kept free for the '\0' below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return TRefString("./");
    path[length] = '\0';
    return FolderOfPath(path);
}

TRefString& LibraryFolderStorage()
{
    static TRefString folder = FolderOfThisCode();
    return folder;
}

// Every missing folder along an absolute path.
bool MakeFolders(const TRefString& path)
{
    // Starts after the root slash and creates each prefix that ends before a "/": "/home/u/" gives
    // "/home", then "/home/u". Without a trailing "/" the last folder would be left out.
    for (const char* p = std::strchr(path.c_str() + 1, '/'); p; p = std::strchr(p + 1, '/')) {
        const TRefString prefix(path.c_str(), p - path.c_str());
        if (!MakeFolder(prefix.c_str()))
            return false;
    }
    return true;
}

} // namespace

bool MakeFolder(const char* path)
{
    // EEXIST counts as success, so repeated calls are harmless; new folders are open to their
    // owner alone.
    return mkdir(path, 0700) == 0 || errno == EEXIST;
}

TRefString UserDataFolder()
{
    TRefString folder;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/')
        folder = dataHome;
    else if (home && home[0] == '/')
        folder = TRefString(home) + "/.local/share";
    else
        return TRefString();
    if (folder.c_str()[folder.Length() - 1] != '/')
        folder.Append("/");
    return MakeFolders(folder) ? folder : TRefString();
}

const TRefString& LibraryFolder()
{
    return LibraryFolderStorage();
}

void SetLibraryFolder(const char* folder)
{
    LibraryFolderStorage() = folder;
}
