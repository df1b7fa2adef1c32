# What the Windows build of the program does differently in its build. The
# few places where the sources differ by platform are listed in
# docs/platforms.md ("Where the platforms differ").
#
# - GLUT is a static freeglut (see scripts/build-windows.sh). FREEGLUT_STATIC
#   makes its header declare plain functions instead of DLL imports. With it,
#   freeglut's header also maps glutInit and glutCreateWindow onto
#   __glutInitWithExit and __glutCreateWindowWithExit, handing them this
#   program's own exit(): GLUT then ends the process through the C runtime
#   that the program uses, so closing the window exits as on Linux. The code
#   calls the plain names; the header does the rest.
# - <GL/gl.h> of mingw-w64 includes <windows.h>, and so does the console of
#   src/platform/windows. NOMINMAX keeps its min and max macros away from
#   std::numeric_limits<...>::max(); WIN32_LEAN_AND_MEAN keeps the rest of it
#   small. They are set where <windows.h> comes in: on GL's header for
#   whatever includes it, and on that console (its CMakeLists.txt).
# - A static freeglut needs winmm and gdi32; opengl32 and glu32 come through
#   OpenGL::GL and OpenGL::GLU.
# - Everything else links statically too (libstdc++, libgcc, winpthread), so
#   that the .exe needs no DLL beyond Windows' own (ADVAPI32 among them, for
#   freeglut's joystick code, which reads the registry).
# - Standard output is a text stream, so the C runtime writes each "\n" of the
#   dialogue as CR LF, as Windows programs do.

set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC)
set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenGL::GL winmm gdi32)
set_property(TARGET OpenGL::GL APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS NOMINMAX WIN32_LEAN_AND_MEAN)
target_link_options(navojna-gred PRIVATE -static $<$<CONFIG:Release>:-s>) # a Release .exe without its symbols

# The zip: the program, how to run it and its licence, in one folder named
# after the version (cpack --config CPackConfig.cmake in the build folder).
# The texts get Windows line ends, so that any Windows editor shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/README.txt
               ${CMAKE_BINARY_DIR}/README.txt NEWLINE_STYLE WIN32)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../LICENSE
               ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
install(PROGRAMS $<TARGET_FILE:navojna-gred> DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME navojna-gred)
set(CPACK_PACKAGE_FILE_NAME navojna-gred-${PROJECT_VERSION}-win64)
include(CPack)
