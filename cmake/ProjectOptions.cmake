# One INTERFACE target carries the language standard, the warnings and the
# Qt hygiene defines for every target of the project.
add_library(corvantis_options INTERFACE)
target_compile_features(corvantis_options INTERFACE cxx_std_20)
target_compile_options(corvantis_options INTERFACE -Wall -Wextra -Wpedantic)
if(CORVANTIS_WARNINGS_AS_ERRORS)
  target_compile_options(corvantis_options INTERFACE -Werror)
endif()
target_compile_definitions(corvantis_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

# Debug builds with tests link corvantis_core and corvantis_gui as shared
# libraries: each test executable then links against them in moments instead
# of copying both libraries' objects and debug information into itself.
# Release builds and packages keep them static.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND CORVANTIS_BUILD_TESTS)
  set(corvantis_shared_default ON)
else()
  set(corvantis_shared_default OFF)
endif()
option(CORVANTIS_SHARED_LIBS "Build corvantis_core and corvantis_gui as shared libraries"
  ${corvantis_shared_default})
if(CORVANTIS_SHARED_LIBS)
  set(CORVANTIS_LIBRARY_TYPE SHARED)
  # As with a static library, a symbol no linked library has (a widget in
  # core) fails the library's own link.
  target_link_options(corvantis_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--no-undefined>)
else()
  set(CORVANTIS_LIBRARY_TYPE STATIC)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)
