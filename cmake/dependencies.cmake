# Every dependency comes from a Debian package; each is wrapped in one
# imported target so the libraries link a name, not a set of flags.
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system thread iostreams date_time)
find_package(utf8cpp REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
find_package(Threads REQUIRED)

add_library(kelm_boost INTERFACE)
target_link_libraries(kelm_boost INTERFACE Boost::headers Boost::filesystem Boost::system
  Boost::thread Boost::iostreams Boost::date_time Threads::Threads)
# Boost.Filesystem's deprecated names stay out of our code.
target_compile_definitions(kelm_boost INTERFACE BOOST_FILESYSTEM_NO_DEPRECATED)

add_library(SDL2_lib INTERFACE)
target_link_libraries(SDL2_lib INTERFACE PkgConfig::SDL2)
add_library(SDL2_mixer_lib INTERFACE)
target_link_libraries(SDL2_mixer_lib INTERFACE PkgConfig::SDL2_MIXER PkgConfig::SDL2)
add_library(sodium_lib INTERFACE)
target_link_libraries(sodium_lib INTERFACE PkgConfig::SODIUM)
add_library(lzma_lib INTERFACE)
target_link_libraries(lzma_lib INTERFACE PkgConfig::LZMA)
