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
