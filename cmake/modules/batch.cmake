# Mesh batching: the generic batch baker, its vertex conversion and the batch utilities.
kv_library(batch DEPS core core_attributes core_io video_texture video_driver video_material)
# Shaders create their baker on first need, so materials and batching need each other.
target_link_libraries(video_material PUBLIC batch)
target_link_libraries(batch PUBLIC video_material)
set_property(TARGET batch video_material PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
if(KV_TESTS)
  kv_tests(batch)
endif()
