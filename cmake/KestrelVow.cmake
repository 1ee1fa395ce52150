# Helpers that turn the source folders into targets.
set(KV_ALL_LIBS "" CACHE INTERNAL "")
set(KV_ALL_FOLDERS "" CACHE INTERNAL "")

function(kv_find_dependencies)
  find_package(Threads REQUIRED)
  find_package(Boost REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  set(lua_dir "${CMAKE_SOURCE_DIR}/build/deps/lua")
  if(NOT EXISTS "${lua_dir}/lib/liblua.a")
    message(FATAL_ERROR "Lua with float numbers is missing: run tools/setup first")
  endif()
  add_library(lua51 STATIC IMPORTED GLOBAL)
  set_target_properties(lua51 PROPERTIES
    IMPORTED_LOCATION "${lua_dir}/lib/liblua.a"
    INTERFACE_INCLUDE_DIRECTORIES "${lua_dir}/include"
    INTERFACE_LINK_LIBRARIES "m;dl")
endfunction()

# kv_library(folder [PARTS subfolder ...] DEPS ...): a static library of the folder's .cpp
# files (not its subfolders, but for the PARTS named, relative to the folder), named after the
# folder with '/' as '_'.
function(kv_library folder)
  cmake_parse_arguments(KV "" "" "PARTS;DEPS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.c")
  set(parts "")
  foreach(part ${KV_PARTS})
    list(APPEND parts "${folder}/${part}")
    file(GLOB part_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/${part}/*.cpp"
      "${CMAKE_SOURCE_DIR}/${folder}/${part}/*.c")
    list(APPEND srcs ${part_srcs})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${KV_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${KV_DEPS})
  endif()
  set(KV_ALL_LIBS ${KV_ALL_LIBS} ${name} CACHE INTERNAL "")
  set(KV_ALL_FOLDERS ${KV_ALL_FOLDERS} ${folder} ${parts} CACHE INTERNAL "")
  if(NOT TARGET kv_all)
    add_library(kv_all INTERFACE)
  endif()
  target_link_libraries(kv_all INTERFACE ${name})
endfunction()

# kv_mutual_folders(a:b ...): pairs of folders whose libraries call each other; each
# library of a pair links the other.
function(kv_mutual_folders)
  foreach(pair ${ARGN})
    string(REPLACE ":" ";" folders "${pair}")
    list(GET folders 0 a)
    list(GET folders 1 b)
    string(REPLACE "/" "_" a "${a}")
    string(REPLACE "/" "_" b "${b}")
    target_link_libraries(${a} PUBLIC ${b})
    target_link_libraries(${b} PUBLIC ${a})
    set_property(TARGET ${a} ${b} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endforeach()
endfunction()

function(kv_test_support)
  kv_find_gl_driver_libraries()
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  if(srcs)
    add_library(kv_test_support STATIC ${srcs})
  else()
    add_library(kv_test_support INTERFACE)
  endif()
  target_include_directories(kv_test_support INTERFACE "${CMAKE_SOURCE_DIR}")
  if(srcs)
    target_include_directories(kv_test_support PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(kv_test_support PUBLIC core_io GTest::gtest)
    target_compile_definitions(kv_test_support PUBLIC
      KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  else()
    target_compile_definitions(kv_test_support INTERFACE
      KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
endfunction()

# A test program that draws through Mesa's software driver links the driver's LLVM library,
# so that the library loads with the program and its thread-local block lies in the static
# TLS. Loaded later by the driver, the block is allocated on the heap, and the leak checker's
# exit scan of gcc 12 takes a block that starts 16 bytes into a page for an old glibc's
# header and reads a bogus range from it: its tracer crashes ("Tracer caught signal 11").
function(kv_find_gl_driver_libraries)
  find_file(KV_MESA_SOFTWARE_DRIVER swrast_dri.so
    PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri" NO_DEFAULT_PATH)
  set(llvm "")
  if(KV_MESA_SOFTWARE_DRIVER)
    execute_process(COMMAND objdump -p "${KV_MESA_SOFTWARE_DRIVER}" OUTPUT_VARIABLE needed ERROR_QUIET)
    if(needed MATCHES "NEEDED +(libLLVM[^ \n]*)")
      set(llvm "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(KV_MESA_DRIVER_LLVM "${llvm}" CACHE INTERNAL "")
endfunction()

# kv_gl_test_program(target sources...): the driver's LLVM library for a program whose tests
# make a GL context: a source includes GLContext.h or a header of tests/ that uses it.
function(kv_gl_test_program target)
  if(NOT KV_MESA_DRIVER_LLVM)
    return()
  endif()
  set(names "GLContext")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.h")
  foreach(h ${headers})
    file(STRINGS "${h}" uses REGEX "GLContext")
    if(uses)
      get_filename_component(n "${h}" NAME_WE)
      list(APPEND names "${n}")
    endif()
  endforeach()
  list(JOIN names "|" alternatives)
  foreach(src ${ARGN})
    file(STRINGS "${src}" gl REGEX "^#include \"tests/.*/(${alternatives})\\.h\"")
    if(gl)
      target_link_libraries(${target} PRIVATE
        "-Wl,--push-state,--no-as-needed" "-l:${KV_MESA_DRIVER_LLVM}" "-Wl,--pop-state")
      return()
    endif()
  endforeach()
endfunction()

# kv_tests(folder): one test executable of tests/<folder>/*.cpp, linked to
# the folder's library.
function(kv_tests folder)
  if(NOT KV_TESTS)
    return()
  endif()
  find_package(GTest REQUIRED)
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  if(TARGET ${name})
    target_link_libraries(${name}_tests PRIVATE ${name})
  endif()
  target_link_libraries(${name}_tests PRIVATE kv_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  kv_gl_test_program(${name}_tests ${srcs})
  # Tests call the data tools to make their fixtures (the tools link only what they use).
  if(KV_TOOL_TARGETS)
    add_dependencies(${name}_tests ${KV_TOOL_TARGETS})
  endif()
  if(folder STREQUAL "deps")
    target_link_libraries(${name}_tests PRIVATE lua51)
  endif()
  kv_test_entries(${name}_tests)
endfunction()

# Tests that need a process of their own: a suite ("Suite") or one test ("Suite.Test").
# Every other suite runs in one process, as one CTest entry named "Suite.*".
set(KV_TESTS_OWN_PROCESS
  )

# kv_test_entries(target): after each link, the executable's suites become CTest entries
# (kv_test_entries.py), each running in WORKING_DIRECTORY with the sanitizer options and
# writing gtest's XML report under test-results/<target>/; the label is the target. Mesa's
# shader disk cache is off: its writer thread, still busy at exit, makes LeakSanitizer's
# exit check crash, and tests stay independent of each other's cache files.
function(kv_test_entries target)
  set(entries "${CMAKE_CURRENT_BINARY_DIR}/${target}_entries.cmake")
  set(own "")
  foreach(o ${KV_TESTS_OWN_PROCESS})
    list(APPEND own --own ${o})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/cmake/kv_test_entries.py"
      --exe "$<TARGET_FILE:${target}>" --out "${entries}" --label ${target}
      --workdir "${CMAKE_BINARY_DIR}" --xml-dir "${CMAKE_BINARY_DIR}/test-results/${target}"
      --env ASAN_OPTIONS=detect_leaks=1 --env UBSAN_OPTIONS=print_stacktrace=1
      --env MESA_SHADER_CACHE_DISABLE=true ${own}
    BYPRODUCTS "${entries}"
    VERBATIM)
  # A program that is not built shows as one failing entry, not as no tests.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${entries}\")\n  include(\"${entries}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kv_header_check([folder ...]): every header of the libraries' folders and of the
# folders given compiled on its own, one generated .cpp per header, so that each header
# includes what it uses. Only the parse matters: the checks build without sanitizers and
# without debug information.
function(kv_header_check)
  set(srcs "")
  set(dir "${CMAKE_BINARY_DIR}/header_check")
  foreach(folder ${KV_ALL_FOLDERS} ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    foreach(h ${headers})
      string(MAKE_C_IDENTIFIER "${h}" id)
      set(src "${dir}/${id}.cpp")
      set(text "#include \"${h}\"\n")
      if(EXISTS "${src}")
        file(READ "${src}" old)
      else()
        set(old "")
      endif()
      if(NOT old STREQUAL text)
        file(WRITE "${src}" "${text}")
      endif()
      list(APPEND srcs "${src}")
    endforeach()
  endforeach()
  # Headers removed since the last configure leave no check behind.
  file(GLOB generated "${dir}/*.cpp")
  foreach(g ${generated})
    if(NOT g IN_LIST srcs)
      file(REMOVE "${g}")
    endif()
  endforeach()
  if(srcs)
    add_library(kv_header_check OBJECT ${srcs})
    target_link_libraries(kv_header_check PRIVATE kv_all)
    set_property(TARGET kv_header_check PROPERTY COMPILE_OPTIONS -Wall -Wextra -g0)
  endif()
endfunction()

# Each bench/<name>.cpp is one Google Benchmark program bench_<name>; one that includes a
# header of app/ links the application shell's library too.
function(kv_benchmarks)
  find_package(benchmark REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(bench_${n} ${src})
    target_link_libraries(bench_${n} PRIVATE kv_all benchmark::benchmark tinyxml)
    file(STRINGS "${src}" app_includes REGEX "^#include \"app/")
    if(app_includes)
      target_link_libraries(bench_${n} PRIVATE app)
    endif()
    # The sanitizer tree only checks that each benchmark compiles and links: without debug
    # information and position-independence (and with gold where lld is missing), one links in
    # a quarter of the time.
    if(KV_SANITIZE)
      target_compile_options(bench_${n} PRIVATE -g0)
      target_link_options(bench_${n} PRIVATE -no-pie LINKER:--strip-debug)
      if(NOT KV_LLD)
        target_link_options(bench_${n} PRIVATE -fuse-ld=gold)
      endif()
    endif()
    target_compile_definitions(bench_${n} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(KV_BENCH_TARGETS ${KV_BENCH_TARGETS} bench_${n} CACHE INTERNAL "")
  endforeach()
endfunction()

# The libraries each tool links (the modules of cmake/modules/ add their outside ones); a
# tool not listed links every library.
set(KV_TOOL_LIBRARIES
  aunwrite:
  fontgen:
  kvmodel:core_io
  kvprep:core_io
  swfwrite:ZLIB::ZLIB)

# Each tools/<name>/ folder of .cpp files is one executable <name>.
function(kv_tools)
  set(KV_TOOL_TARGETS "" CACHE INTERNAL "")
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/*")
  foreach(d ${dirs})
    if(IS_DIRECTORY ${d})
      file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
      if(srcs)
        get_filename_component(n ${d} NAME)
        add_executable(${n} ${srcs})
        target_include_directories(${n} PRIVATE "${CMAKE_SOURCE_DIR}")
        set(libs kv_all)
        foreach(entry ${KV_TOOL_LIBRARIES})
          if(entry MATCHES "^${n}:(.*)$")
            string(REPLACE "," ";" libs "${CMAKE_MATCH_1}")
          endif()
        endforeach()
        if(libs)
          target_link_libraries(${n} PRIVATE ${libs})
        endif()
        set(KV_TOOL_TARGETS ${KV_TOOL_TARGETS} ${n} CACHE INTERNAL "")
      endif()
    endif()
  endforeach()
endfunction()

# Each fuzz/<name>.cpp is one libFuzzer program fuzz_<name>.
function(kv_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*.cpp")
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(fuzz_${n} ${src})
    target_link_libraries(fuzz_${n} PRIVATE kv_all)
    target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# Sources that cannot share a unity batch, compiled on their own. A source whose
# file-local helpers would clash with another's keeps them in a namespace named after it,
# inside its anonymous one. Sources with options of their own (the pixel loops'
# -ffp-contract=off) stay out of the batches without being listed. The demo's quest tests
# compile alone, so that the batches of the app tests stay as they were.
set(KV_UNITY_SKIP tests/app/DemoQuestsTest.cpp)

# kv_build_settings(): called once every target is declared. With KV_UNITY the libraries and
# tools compile their sources in batches of KV_UNITY_BATCH_SIZE, the test programs in batches
# of KV_TEST_UNITY_BATCH_SIZE.
function(kv_build_settings)
  get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
  if(KV_UNITY)
    foreach(f ${KV_UNITY_SKIP})
      set_source_files_properties("${CMAKE_SOURCE_DIR}/${f}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    # The test support library stays one object a source: a test program takes only the
    # helpers it uses, and with them only the libraries they need.
    if(KV_UNITY AND NOT t STREQUAL "kv_test_support")
      set(batch ${KV_UNITY_BATCH_SIZE})
      if(t MATCHES "_tests$")
        set(batch ${KV_TEST_UNITY_BATCH_SIZE})
      endif()
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
      # A class of one source that uses an anonymous-namespace type is reported as if it
      # stood in a header once the source is part of a batch.
      target_compile_options(${t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      # Generated sources stay out of the batches.
      get_target_property(srcs ${t} SOURCES)
      foreach(s ${srcs})
        if(s MATCHES "^${CMAKE_BINARY_DIR}/")
          set_source_files_properties("${s}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
