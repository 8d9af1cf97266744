// Linked into every executable of the sanitizer build (KORVALE_SANITIZE, scripts/sanitize.sh) only.
#include <dlfcn.h>

namespace
{
bool IsLoaded (const char* library)
{
    auto* handle = dlopen (library, RTLD_LAZY | RTLD_NOLOAD);

    if (handle == nullptr)
        return false;

    dlclose (handle);
    return true;
}

// The framework unloads the X libraries at shut-down, before the leak check runs: the caches
// they keep in their own variables would then show as leaks of no known library. Kept loaded,
// those caches stay reachable as they are.
__attribute__ ((constructor)) void KeepDisplayLibrariesLoaded()
{
    const char* const libraries[] = { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                                      "libXrandr.so.2" };

    for (auto* library : libraries)
        dlopen (library, RTLD_LAZY | RTLD_NODELETE);
}
} // namespace

// Asked by LeakSanitizer before it checks the process at exit. A process that has loaded the
// Java virtual machine cannot be checked: the VM keeps its allocations for the life of the
// process and runs threads the check cannot stop safely.
extern "C" int __lsan_is_turned_off()
{
    return IsLoaded ("libjvm.so") ? 1 : 0;
}
