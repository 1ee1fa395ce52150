# Test fixtures made once per build and shared by every test process that reads them.

if(TARGET video_texture_tests)
  # Image fixtures, one folder per group, under the engine's data folder of the build
  # directory (the texture manager opens them by name from there).
  set(kv_image_fixtures_dir "${CMAKE_BINARY_DIR}/data/fixtures/img")
  set(kv_image_fixtures_script "${CMAKE_SOURCE_DIR}/tests/fixtures/img_fixtures.py")
  set(kv_image_fixture_stamps)
  foreach(group bmp tga png jpg dds pvr atc)
    set(out "${kv_image_fixtures_dir}/${group}")
    add_custom_command(
      OUTPUT "${out}/.complete"
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${out}"
      COMMAND /usr/bin/python3 "${kv_image_fixtures_script}" "${out}" ${group}
      COMMAND ${CMAKE_COMMAND} -E touch "${out}/.complete"
      DEPENDS "${kv_image_fixtures_script}"
      COMMENT "Image fixtures: ${group}"
      VERBATIM)
    list(APPEND kv_image_fixture_stamps "${out}/.complete")
  endforeach()
  add_custom_target(kv_image_fixtures DEPENDS ${kv_image_fixture_stamps})
  add_dependencies(video_texture_tests kv_image_fixtures)
  target_compile_definitions(video_texture_tests PRIVATE KV_IMAGE_FIXTURES="${kv_image_fixtures_dir}")
endif()
