// The machine-wide places of the installation. With VELDMARK_ROOT set, every place lies below it
// (config/, appdata/, documents/); otherwise the user's XDG places. Folders end with "/".
#pragma once

#include <filesystem>
#include <string>

namespace vmk::platform {

// Folder numbers of the special folders the program asks for.
inline constexpr int kFolderPersonalDocuments = 5;
inline constexpr int kFolderAppData = 26;
inline constexpr int kFolderLocalAppData = 28;
inline constexpr int kFolderCommonAppData = 35;
inline constexpr int kFolderCommonDocuments = 46;

inline constexpr const char* kDataDirectoryName = "{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}";
// The folder of the older pack KE2DB.pdb, kept current by the settings library's DBU.
inline constexpr const char* kSecondPackDirectoryName = "{8E2D4B17-C3A9-4F60-A5B8-71D9E6C0F248}";

// $VELDMARK_ROOT with "/", "" when it is not set.
std::string InstallationRoot();
// The configuration folder: the registry file and veldmark.conf.
std::string ConfigFolder();
// A special folder by number, "" for a number without a place here.
std::string SpecialFolder(int number);
// Folder 35 followed by the data-directory name and "/".
std::string DataDirectory();
// Folder 35 followed by the second pack folder's name and "/".
std::string SecondPackDirectory();
// The folder of the running program's executable, with "/".
std::string ProgramDirectory();
std::string ProgramFile();

// A file in the program folder that marks it as shared by every user of the machine (a packaged
// installation), even for a user who may write there, such as root.
inline constexpr const char* kSharedInstallationMark = "Paketinstallation";

// True when the program folder is not the user's own: marked as shared, or not writable for this user.
// The program then keeps what it writes at run time in the user's folder instead.
bool ProgramFolderIsShared(const std::string& programDirectory);
// The user's own folder for the files the program writes at run time when its program folder is shared:
// local application data (below $VELDMARK_ROOT/appdata/ or $XDG_DATA_HOME/veldmark/).
std::string UserFilesFolder();
// Makes the user's folder the working directory, creating it when missing. A relative VELDMARK_ROOT is
// anchored at the old working directory first, so that it keeps naming the same places. The folder
// entered, "" when it cannot be made or entered.
std::string EnterUserFilesFolder();

}  // namespace vmk::platform
