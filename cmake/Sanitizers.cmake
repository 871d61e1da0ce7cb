# CORVANTIS_SANITIZE (for example "address,undefined") builds every target of
# the project with those sanitizers; scripts/sanitize-test uses it.
set(CORVANTIS_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined)")
if(CORVANTIS_SANITIZE)
  target_compile_options(corvantis_options INTERFACE
    -fsanitize=${CORVANTIS_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(corvantis_options INTERFACE -fsanitize=${CORVANTIS_SANITIZE})
endif()
