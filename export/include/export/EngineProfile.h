#pragma once
// LibreOffice's user profile as our engines use it: what a new private
// profile holds before its engine starts, and the template kept from a
// whole one, which spares later engines building their profile.

#include <string>

namespace slidewell::engine {

// Fills the new private profile folder of an engine about to run program:
// the template's user folder where there is one, then our settings.
void PrepareProfile(const std::string& profile, const std::string& program);

// Keeps the profile of an engine that ended by itself as the template of
// the installed version of program. Only a template of that version is
// started from; one of another version is replaced.
void SaveProfileTemplate(const std::string& profile, const std::string& program);

} // namespace slidewell::engine
