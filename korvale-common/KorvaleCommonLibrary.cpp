// Entry points of the Common Interface library that the Java engine loads with dlopen.

#define KORVALE_EXPORT extern "C" __attribute__((visibility ("default")))

// The interface version the Java engine expects (2.7.0).
KORVALE_EXPORT int GetLibraryVersion()
{
    return 0x20700;
}
