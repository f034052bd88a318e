#pragma once
// Holds the library unloads of the process: while a HeldLibraryClose lives,
// dlclose waits, as a scanner backend that waits on its device while SANE
// ends. The unload goes through when the hold ends. Test executables linking
// vantrel_held_library_close export their own dlclose for it, which SANE's
// end calls for each backend it loaded.

namespace testsupport
{

class HeldLibraryClose
{
public:
    HeldLibraryClose();
    ~HeldLibraryClose();
    HeldLibraryClose(const HeldLibraryClose &) = delete;
    HeldLibraryClose &operator=(const HeldLibraryClose &) = delete;

    // How many unloads wait now.
    static int waiting();
};

} // namespace testsupport
