// libzorhostsdk.so: the host stand-in's modules linked whole into one shared
// library (see platform/CMakeLists.txt). This file only gives the library a
// source of its own and a version a loader can ask for.
extern "C" __attribute__((visibility("default"))) unsigned int ZorHostSdkVersion()
{
    return 1;
}
