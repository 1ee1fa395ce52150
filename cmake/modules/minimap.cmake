# The mini maps: tools/minimap_export.py draws each level of content/levels/ from above and
# lists its landmarks (with the villagers its level script places), into
# "<asset dir>/data/swf/Menus/miniMap_<region>.tga" and ".txt" beside the mini map's movie,
# named after the world map region the level lies in (content/scripts/scriptinit.lua).
include("${CMAKE_SOURCE_DIR}/cmake/ContentPart.cmake")

set(kv_minimap_tool "${CMAKE_SOURCE_DIR}/tools/minimap_export.py")
set(kv_minimap_dir "${KV_ASSET_DIR}/data/swf/Menus")
set(kv_minimap_work "${CMAKE_BINARY_DIR}/minimap")
set(kv_minimap_regions "${CMAKE_SOURCE_DIR}/content/scripts/scriptinit.lua")
file(GLOB kv_minimap_levels CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/levels/*.py")
file(GLOB kv_minimap_kit CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/levels/kit/*.py")
file(MAKE_DIRECTORY "${kv_minimap_work}")
set(kv_minimap_outputs "")
foreach(src ${kv_minimap_levels})
  get_filename_component(n ${src} NAME_WE)
  set(script "${CMAKE_SOURCE_DIR}/content/scripts/levelscript/${n}.lua")
  set(stamp "${kv_minimap_work}/${n}.stamp")
  set(script_dep "")
  if(EXISTS "${script}")
    set(script_dep "${script}")
  endif()
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${KV_SYSTEM_PYTHON} "${kv_minimap_tool}" "${src}" "${kv_minimap_dir}" --script "${script}"
      --regions "${kv_minimap_regions}" --stamp "${stamp}"
    DEPENDS "${kv_minimap_tool}" "${src}" ${kv_minimap_kit} "${kv_minimap_regions}" ${script_dep}
    COMMENT "Drawing the mini map of ${n}")
  list(APPEND kv_minimap_outputs "${stamp}")
endforeach()
kv_content_part(kv_content_minimap ${kv_minimap_outputs})
