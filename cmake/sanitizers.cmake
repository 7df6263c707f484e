# Sanitizer builds: the test tree runs everything under ASan and UBSan (and,
# with clang, adds the fuzzers' coverage hooks so fuzz targets share it); the
# TSan tree builds only the engine and its concurrency tests.
if(KELM_SANITIZE AND KELM_TSAN)
  message(FATAL_ERROR "KELM_SANITIZE and KELM_TSAN are separate builds")
endif()

set(KELM_FUZZ OFF)
if(KELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(KELM_FUZZ ON)
  endif()
endif()

if(KELM_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
