# The web build (emcmake cmake): emscripten's compiler brings GL, GLU and GLUT
# as JavaScript libraries, so the targets that the layers link are empty names.
foreach(name OpenGL::GL OpenGL::GLU GLUT::GLUT)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED)
  endif()
endforeach()
