# Flash rendering (swfrt/render), one library in parts: the tessellators, the ear-clip
# triangulator and the monotone sweep (tessellation/); shapes, their styles, mesh sets and morph
# shapes (shapes/); the render handler over the engine, its batcher, clip masks, texture cache
# and the Flash scene node (handler/); raster and off-screen filters (filters/); static and edit
# texts and their layout (text/); fonts and glyph sources (fonts/). GLU's polygon tessellator
# intersects nested masks; a Flash character can be painted onto a model's mesh.
find_library(KV_GLU_LIBRARY GLU REQUIRED)
# FreeType draws the glyphs of TrueType fonts.
find_package(Freetype REQUIRED)
kv_library(swfrt/render PARTS tessellation shapes handler filters text fonts
  DEPS swfrt_base swfrt_player core core_io video_texture video_driver video_material
  scene collada_resource Freetype::Freetype ${KV_GLU_LIBRARY})

kv_tests(swfrt/render)

# The shape tests write their movies with the SWF writer.
if(TARGET swfrt_render_tests AND TARGET swfwrite)
  add_dependencies(swfrt_render_tests swfwrite)
endif()

