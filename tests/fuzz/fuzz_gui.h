// What the fuzz targets that draw or decode pictures share: the sanitizer settings and one
// offscreen Qt application for the life of the process. Include it from one source per target.
#pragma once

#include <QGuiApplication>
#include <cstdlib>

// Fontconfig and Qt's font caches keep allocations for the life of the process as text of new
// fonts is drawn; they are not leaks of ours, and every other sanitizer check stays on. A picture
// may rightly take a quarter of a gigabyte at the pixel limit: freed pictures are neither held
// back long nor kept from the system, or a few of them in a row would look like exhausted memory.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:quarantine_size_mb=32:allocator_release_to_os_interval_ms=500";
}
// Undefined behaviour is a finding like a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// The offscreen application, made on the first call; `name` is the program's name.
inline QGuiApplication* fuzzGuiApplication(const char* name) {
  static QGuiApplication* app = [name] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    return new QGuiApplication(argc, argv);
  }();
  return app;
}
