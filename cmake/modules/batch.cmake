# Mesh batching: the generic batch baker, its vertex conversion and the batch utilities.
kv_library(batch DEPS core core_attributes core_io video_texture video_driver video_material)
if(KV_TESTS)
  kv_tests(batch)
endif()
