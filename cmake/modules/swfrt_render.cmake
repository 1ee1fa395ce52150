# Flash rendering: shapes and their styles, the tessellators, mesh sets, morph shapes and the
# ear-clip triangulator (swfrt/render). GLU's polygon tessellator intersects nested masks.
find_library(KV_GLU_LIBRARY GLU REQUIRED)
kv_library(swfrt/render DEPS swfrt_base swfrt_player ${KV_GLU_LIBRARY})

kv_tests(swfrt/render)

# The shape tests write their movies with the SWF writer.
if(TARGET swfrt_render_tests AND TARGET swfwrite)
  add_dependencies(swfrt_render_tests swfwrite)
endif()
