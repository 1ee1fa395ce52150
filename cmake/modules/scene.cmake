# The scene graph (scene): nodes, animators, cameras, mesh buffers and meshes.
kv_library(scene DEPS core core_attributes core_io video_driver video_material Boost::headers)

kv_tests(scene)
# Mesh tests build their fixtures with kvmodel and read them through the model-file cache.
if(TARGET scene_tests)
  target_link_libraries(scene_tests PRIVATE collada_resource)
  if(TARGET kv_content)
    add_dependencies(scene_tests kv_content)
  endif()
endif()
