# Debian's hardening for the programs built natively in Release, as
# dpkg-buildflags gives it with every feature on: fortified calls, stack
# protector and clash protection, control-flow protection, format checks,
# read-only relocations bound at start-up (relro, bindnow), position
# independence. The packaged programs and the tests are then the same build.
# Optimisation and debug levels stay the build type's; sanitizer and fuzz
# builds bring their own instrumentation and are left alone.
if(NOT UNIX OR CMAKE_CROSSCOMPILING OR OMBREL_SANITIZE OR OMBREL_FUZZ OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()
find_program(OMBREL_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${OMBREL_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g$")
  # The resampler's exact bytes need IEEE arithmetic: nothing may relax it.
  if(flags MATCHES "fast-math|-Ofast|fp-contract=fast")
    message(FATAL_ERROR "dpkg-buildflags gives ${flags}, which would relax floating point")
  endif()
  if(kind STREQUAL LDFLAGS)
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
