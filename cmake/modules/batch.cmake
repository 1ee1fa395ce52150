# Mesh batching: the generic batch baker, its vertex conversion, the batch utilities, the
# mesh-buffer records and the scene's compile into batch meshes and batch scene nodes.
kv_library(batch DEPS core core_attributes core_io video_texture video_driver video_material scene)
if(KV_TESTS)
  kv_tests(batch)
  # The record tests save and load real mesh buffers; the compile test draws a kvmodel scene
  # with the built-in effects of the content.
  target_link_libraries(batch_tests PRIVATE scene collada_resource)
  # The content is declared in a later module.
  function(kv_batch_tests_content)
    if(TARGET kv_content)
      add_dependencies(batch_tests kv_content)
    endif()
  endfunction()
  cmake_language(DEFER CALL kv_batch_tests_content)
endif()
