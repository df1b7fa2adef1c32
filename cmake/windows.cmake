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
# The linker writes SOURCE_DATE_EPOCH as the .exe's time stamp where it is
# set (scripts/build-windows.sh sets it from the last commit): the program is
# linked again whenever it changes.
set(NAVOJNA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/source-date-epoch CONTENT "@NAVOJNA_SOURCE_DATE_EPOCH@\n" @ONLY)
set_property(TARGET navojna-gred APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/source-date-epoch)

# The program's resources (packaging/windows/navojna-gred.rc.in): the version
# information from the project's version and LICENSE's copyright line, the
# icon from the pictures of packaging/icons (one .ico made by icotool of
# icoutils; the 256 pixel picture kept as PNG, as Windows reads it), and the
# manifest.
enable_language(RC)
find_program(ICOTOOL icotool REQUIRED)
set(icons ${CMAKE_CURRENT_LIST_DIR}/../packaging/icons)
set(NAVOJNA_ICO ${CMAKE_BINARY_DIR}/navojna-gred.ico)
add_custom_command(
  OUTPUT ${NAVOJNA_ICO}
  COMMAND ${ICOTOOL} -c -o ${NAVOJNA_ICO} ${icons}/navojna-gred-48.png ${icons}/navojna-gred-128.png
          --raw=${icons}/navojna-gred-256.png
  DEPENDS ${icons}/navojna-gred-48.png ${icons}/navojna-gred-128.png ${icons}/navojna-gred-256.png
  VERBATIM)
add_custom_target(navojna_icon DEPENDS ${NAVOJNA_ICO}) # made before the program's resources
add_dependencies(navojna-gred navojna_icon)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../LICENSE NAVOJNA_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" NAVOJNA_HOLDER "${NAVOJNA_COPYRIGHT}")
set(NAVOJNA_MANIFEST ${CMAKE_BINARY_DIR}/navojna-gred.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/navojna-gred.manifest.in ${NAVOJNA_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/navojna-gred.rc.in
               ${CMAKE_BINARY_DIR}/navojna-gred.rc @ONLY)
target_sources(navojna-gred PRIVATE ${CMAKE_BINARY_DIR}/navojna-gred.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/navojna-gred.rc TARGET_DIRECTORY navojna-gred PROPERTIES OBJECT_DEPENDS
                            "${NAVOJNA_ICO};${NAVOJNA_MANIFEST}")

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
