# The fuzzed jobs as a library: linked into the libFuzzer targets here and
# into the regression test (tests/fuzz/), which replays every kept input.
if(NOT TARGET ombrel_fuzz_cases)
  add_library(ombrel_fuzz_cases STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BmpReadCase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogCase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExercisePicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JpegReadCase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureReadCases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowsAsWhole.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScratchFiles.cpp
  )
  target_include_directories(ombrel_fuzz_cases PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(ombrel_fuzz_cases PUBLIC ombrel_core ombrel_scripted_platform)
endif()

# Each job, the function that runs it and the folder of its kept inputs.
set(OMBREL_FUZZ_JOBS bmp jpeg dialog png webp heif tiff)
set(OMBREL_FUZZ_CASE_dialog dialogCase)
set(OMBREL_FUZZ_CASE_bmp readBmpCase)
set(OMBREL_FUZZ_CASE_jpeg readJpegCase)
set(OMBREL_FUZZ_CASE_png readPngCase)
set(OMBREL_FUZZ_CASE_webp readWebpCase)
set(OMBREL_FUZZ_CASE_heif readHeifCase)
set(OMBREL_FUZZ_CASE_tiff readTiffCase)
set(OMBREL_FUZZ_REGRESSIONS ${CMAKE_CURRENT_LIST_DIR}/regressions)
