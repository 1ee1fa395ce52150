# Mesh batching: the generic batch baker, its vertex conversion, the batch utilities and the
# mesh-buffer records.
kv_library(batch DEPS core core_attributes core_io video_texture video_driver video_material)
if(KV_TESTS)
  kv_tests(batch)
  # The record tests save and load real mesh buffers.
  target_link_libraries(batch_tests PRIVATE scene)
endif()
