# Installing the desktop game: the binary, the game's data, a launcher entry and its icon, in
# the usual places under the prefix (bin/, share/sumball/data, share/applications,
# share/icons/hicolor). The game looks for share/sumball/data next to its bin/ folder.
# Included from src/app/sumball once the sumball target exists.
include(GNUInstallDirs)

add_executable(sumball-icon ${CMAKE_SOURCE_DIR}/src/app/sumball/IconMain.cpp)
target_link_libraries(sumball-icon PRIVATE PkgConfig::SUMBALL_STB)
target_include_directories(sumball-icon PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(sumball-icon PRIVATE ${SUMBALL_WARNINGS})

set(SUMBALL_ICON_SIZES 48 128 256)
set(SUMBALL_ICONS)
foreach(size ${SUMBALL_ICON_SIZES})
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/sumball.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
        COMMAND sumball-icon ${icon} ${size}
        DEPENDS sumball-icon
        COMMENT "Painting the ${size} px icon")
    list(APPEND SUMBALL_ICONS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sumball_icons ALL DEPENDS ${SUMBALL_ICONS})

install(TARGETS sumball RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sumball/data)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/sumball.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Installs into a scratch prefix and checks that the installed game finds its installed data.
# (Testing is switched on here too: this folder is read before the top level switches it on.)
enable_testing()
add_test(NAME SumballInstall
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-test
            -P ${CMAKE_SOURCE_DIR}/cmake/InstallCheck.cmake)
