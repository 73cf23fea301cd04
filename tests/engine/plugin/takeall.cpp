// A plug-in that says it takes every file but exports no GetPicture.
extern "C" __attribute__((visibility("default"))) int IsSupported(const char*, const void*) { return 1; }
