# Window, input, audio and OpenGL for the desktop binding: SDL2, SDL2_mixer, libepoxy, stb
# (truetype and image writing come compiled in Debian's libstb) and the system GL.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SUMBALL_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SUMBALL_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SUMBALL_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SUMBALL_STB REQUIRED IMPORTED_TARGET stb)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

target_link_libraries(sumball_desktop PUBLIC PkgConfig::SUMBALL_SDL2_MIXER PkgConfig::SUMBALL_SDL2
                      PkgConfig::SUMBALL_EPOXY PkgConfig::SUMBALL_STB OpenGL::GL)
# SDL must not take over main(): every executable here has its own.
target_compile_definitions(sumball_desktop PUBLIC SDL_MAIN_HANDLED)
