# CORVANTIS_SANITIZE (for example "address,undefined") builds every target of
# the project with those sanitizers; scripts/sanitize-test uses it. Nothing
# recovers: the first finding stops the program, so a test cannot pass over
# one that only printed a line.
set(CORVANTIS_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined)")
if(CORVANTIS_SANITIZE)
  target_compile_options(corvantis_options INTERFACE
    -fsanitize=${CORVANTIS_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(corvantis_options INTERFACE -fsanitize=${CORVANTIS_SANITIZE})
endif()

# Seconds a test may take: the sanitized tests run about four times slower.
if(CORVANTIS_SANITIZE)
  set(CORVANTIS_TEST_TIMEOUT 1200)
else()
  set(CORVANTIS_TEST_TIMEOUT 300)
endif()
