// Linked into every test program: the settings each test run needs, whoever starts it
// (ctest, a debugger, a plain shell), without depending on the caller's environment.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Qt, fontconfig and the platform plugins keep one-time allocations until exit; they are
// not leaks of ours, so leak reports stay off while every other sanitizer check is fatal.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

// Widget tests run without a display.
const int kOffscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// Each test program gets a home and settings folders of its own, made before anything reads
// them and removed at exit, so no test reads or writes the real user's settings (the preview
// keeps its placement there) and tests running side by side do not see each other's.
class PrivateHome {
 public:
  PrivateHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelpo-test-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    const std::filesystem::path home(folder_);
    setenv("HOME", folder_.c_str(), 1);
    for (const auto& [name, sub] :
         {std::pair{"XDG_CONFIG_HOME", ".config"}, std::pair{"XDG_DATA_HOME", ".local/share"},
          std::pair{"XDG_STATE_HOME", ".local/state"}, std::pair{"XDG_CACHE_HOME", ".cache"}}) {
      std::filesystem::create_directories(home / sub);
      setenv(name, (home / sub).c_str(), 1);
    }
  }
  ~PrivateHome() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  std::string folder_;
};

const PrivateHome kHome;

}  // namespace
