#pragma once
// Private folders in the shared temporary folder that hold a lock for their
// owner's life, so that a later run, in this process namespace or another,
// can tell what a killed run left from what a live run is using.

#include <functional>
#include <string>

namespace slidewell {

class OwnedFolder {
public:
    // Makes parent + prefix + "<pid>-XXXXXX" with mode 0700, locked before it
    // appears under that name; on failure path() is empty and errno says why.
    OwnedFolder(const std::string& parent, const std::string& prefix);
    // Removes the folder with everything in it.
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    const std::string& path() const { return path_; }
    // Removes the folder now; safe to call again.
    void Remove();

private:
    std::string path_;
    int lock_ = -1;
};

// Removes the folders parent + prefix + "<pid>-XXXXXX" of this user whose
// lock is free, whatever process the id names, and those a killed run left
// while making one. before(path) runs first for each one removed.
void RemoveAbandonedFolders(const std::string& parent, const std::string& prefix,
                            const std::function<void(const std::string&)>& before = {});

} // namespace slidewell
