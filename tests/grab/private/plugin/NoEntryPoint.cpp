// A library that loads but exports no factory entry point.
extern "C" __attribute__((visibility("default"))) int KestrinTestLibraryVersion()
{
    return 1;
}
