// Settings for the sanitizer builds' leak check, compiled into every program of the build and
// empty in the others.
//
// - Libraries stay loaded: the leak check scans every thread's thread-local blocks at exit, and
//   after Mesa's EGL or SDL has unloaded a library that had such a block, the thread still lists
//   it, so the scan reads freed memory and the checker itself crashes ("Tracer caught signal 11")
//   now and then. A program that never unloads a library gives it nothing stale to read.
// - Leaks inside the system's D-Bus library (SDL opens a session bus for a window and keeps its
//   buffers until the process ends) are not the game's and are not reported, nor is the list of
//   suppressions used.
// g++ says it builds with ASan by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEISTLINE_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HEISTLINE_LEAK_CHECK)

extern "C" {

int dlclose(void*) {
    return 0;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks up
const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// A program's standard error says what the program says, not which suppressions were used.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks up
const char* __lsan_default_options() {
    return "print_suppressions=0";
}

}  // extern "C"

#endif
