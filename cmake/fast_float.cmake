# fast_float, the exact decimal conversion of the number read: Debian's
# header-only libfast-float-dev, /usr/include/fast_float, for every build. A
# cross build must not search the Linux headers, so it gets a copy of that one
# folder in its build tree.
find_path(NAVOJNA_FAST_FLOAT_DIR fast_float/fast_float.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
if(NOT NAVOJNA_FAST_FLOAT_DIR)
  message(FATAL_ERROR "fast_float/fast_float.h not found: install libfast-float-dev")
endif()
add_library(navojna_fast_float INTERFACE)
add_library(navojna::fast_float ALIAS navojna_fast_float)
if(CMAKE_CROSSCOMPILING)
  set(copy ${PROJECT_BINARY_DIR}/fast_float_include)
  file(COPY ${NAVOJNA_FAST_FLOAT_DIR}/fast_float DESTINATION ${copy})
  target_include_directories(navojna_fast_float SYSTEM INTERFACE ${copy})
else()
  target_include_directories(navojna_fast_float SYSTEM INTERFACE ${NAVOJNA_FAST_FLOAT_DIR})
endif()
