# Writes the build stamp header OUT for the source tree SRC: the revision
# the build is made from and that revision's commit time (seconds since
# 1970, UTC), so that a build of the same revision always says the same.
# The header is rewritten only when its text changes, so an unchanged
# revision rebuilds nothing. Without git (a source archive) the revision is
# "unknown" and the time 0.
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${SRC}
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT revision)
  set(revision "unknown")
endif()
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${SRC}
                OUTPUT_VARIABLE committed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT committed MATCHES "^[0-9]+$")
  set(committed 0)
endif()
set(text "// Written by the build (cmake/OrvaneBuildStamp.cmake); do not edit.\n#define ORVANE_BUILD_IDENTIFIER \"${revision}\"\n#define ORVANE_BUILD_TIME ${committed}u\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
