# The GUI toolkit (gui): elements, the environment, the default factory, sprite banks,
# skins and bitmap fonts, with the built-in font made at build time by tools/fontgen.
find_package(Freetype REQUIRED)

kv_library(gui DEPS core core_attributes core_io video_texture video_driver video_material scene)
# The TrueType font renders its glyphs through FreeType.
target_link_libraries(gui PUBLIC Freetype::Freetype)

# fontgen draws the font from DejaVu Sans Mono; it links FreeType only, not the libraries
# (one of which embeds its output).
set_property(TARGET fontgen PROPERTY LINK_LIBRARIES Freetype::Freetype)
set(kv_font_face "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")
set(kv_font_dir "${CMAKE_BINARY_DIR}/generated/gui")
add_custom_command(
  OUTPUT "${kv_font_dir}/BuiltInFont.bmp" "${kv_font_dir}/BuiltInFontData.cpp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_font_dir}"
  COMMAND fontgen "${kv_font_face}" "${kv_font_dir}/BuiltInFont.bmp" "${kv_font_dir}/BuiltInFontData.cpp"
  DEPENDS fontgen "${kv_font_face}"
  COMMENT "Built-in GUI font from DejaVu Sans Mono"
  VERBATIM)
target_sources(gui PRIVATE "${kv_font_dir}/BuiltInFontData.cpp")

kv_tests(gui)
if(TARGET gui_tests)
  target_compile_definitions(gui_tests PRIVATE KV_BUILTIN_FONT_BMP="${kv_font_dir}/BuiltInFont.bmp")
  # The Mesa window test draws through the built-in materials, read from the asset folder
  # through the model resources' effect source.
  target_compile_definitions(gui_tests PRIVATE KV_GUI_ASSET_DIR="${CMAKE_BINARY_DIR}/run/app/native/data")
  target_link_libraries(gui_tests PRIVATE collada_resource)
endif()
