# The demo's 3D content, made into the asset folder by kvmodel from the python scripts of
# content/models/ (characters with their field and battle clips, weapons, the treasure box,
# effects, the battle camera's clips) and content/levels/ (one text form a level).
include("${CMAKE_SOURCE_DIR}/cmake/ContentPart.cmake")

set(kv_models_src "${CMAKE_SOURCE_DIR}/content/models")
set(kv_models_work "${CMAKE_BINARY_DIR}/content_models")
set(kv_models_3d "${KV_ASSET_DIR}/data/3d")

set(kv_models_outputs "")
foreach(key zadozod lysty taric villager villager_mira wolf boar)
  list(APPEND kv_models_outputs "${kv_models_3d}/char/${key}.bdae" "${kv_models_3d}/char/${key}_ani.bdae"
    "${kv_models_3d}/char/${key}_field_ani.bdae")
endforeach()
foreach(effect shadow select_mark_floor select_mark_upper button_glow waypoint hit_spark hit_crash
    critical_hit_crash01 agir_gust hit_sparks)
  list(APPEND kv_models_outputs "${kv_models_3d}/effect/${effect}.bdae")
endforeach()
list(APPEND kv_models_outputs "${kv_models_3d}/weapon/short_sword.bdae" "${kv_models_3d}/weapon/short_sword_back.bdae"
  "${kv_models_3d}/weapon/oak_staff.bdae"
  "${kv_models_3d}/object/treasurebox.bdae" "${kv_models_3d}/object/treasurebox_ani.bdae"
  "${kv_models_3d}/object/ridge_lever.bdae" "${kv_models_3d}/object/ridge_gate.bdae"
  "${kv_models_3d}/etc/pc_zadozod_cam.bdae" "${kv_models_3d}/char/agir.bdae" "${kv_models_3d}/char/agir_ani.bdae")

add_custom_command(
  OUTPUT ${kv_models_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_models_work}"
  COMMAND ${KV_SYSTEM_PYTHON} "${kv_models_src}/make_models.py" "$<TARGET_FILE:kvmodel>" "${KV_ASSET_DIR}" "${kv_models_work}"
  DEPENDS kvmodel "${kv_models_src}/make_models.py" "${kv_models_src}/kvshapes.py"
    "${CMAKE_SOURCE_DIR}/content/levels/kit/boxgeometry.py"
  COMMENT "Building the demo's characters, weapons, objects and effects")

# The mount and the race course: Zadozod on the Zavera with its field clips, the start gate, the
# goal arch, the plain and the numbered flags and the flag's burst (content/models/mount_models.py).
set(kv_mount_outputs "${kv_models_3d}/char/zadozod_zavera.bdae" "${kv_models_3d}/char/zadozod_zavera_ani.bdae"
  "${kv_models_3d}/char/zadozod_zavera_field_ani.bdae" "${kv_models_3d}/object/race_start_gate.bdae"
  "${kv_models_3d}/object/race_goal_gate.bdae" "${kv_models_3d}/object/race_flag.bdae"
  "${kv_models_3d}/object/race_flag_1.bdae" "${kv_models_3d}/object/race_flag_2.bdae"
  "${kv_models_3d}/object/race_flag_3.bdae" "${kv_models_3d}/object/race_flag_4.bdae"
  "${kv_models_3d}/object/race_flag_5.bdae" "${kv_models_3d}/effect/race_flag_burst.bdae")
add_custom_command(
  OUTPUT ${kv_mount_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_models_work}"
  COMMAND ${KV_SYSTEM_PYTHON} "${kv_models_src}/mount_models.py" "$<TARGET_FILE:kvmodel>" "${KV_ASSET_DIR}" "${kv_models_work}"
  DEPENDS kvmodel "${kv_models_src}/mount_models.py" "${kv_models_src}/kvshapes.py"
    "${CMAKE_SOURCE_DIR}/content/levels/kit/boxgeometry.py"
  COMMENT "Building the mount and the race course")
list(APPEND kv_models_outputs ${kv_mount_outputs})

# Levels: content/levels/<name>.py writes the text form of data/3d/map/<name>.bdae with the
# writer in content/levels/kit/, and the level's scene files (its particle nodes) into
# data/3d/map/.
file(GLOB kv_models_levels CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/levels/*.py")
file(GLOB kv_models_level_kit CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/levels/kit/*.py")
foreach(src ${kv_models_levels})
  get_filename_component(n ${src} NAME_WE)
  set(out "${kv_models_3d}/map/${n}.bdae")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_models_work}" "${kv_models_3d}/map"
    COMMAND ${KV_SYSTEM_PYTHON} "${src}" "${kv_models_work}/${n}.xml" "${kv_models_3d}/map"
    COMMAND kvmodel build "${kv_models_work}/${n}.xml" "${out}"
    DEPENDS kvmodel "${src}" ${kv_models_level_kit}
    COMMENT "Building the level ${n}.bdae")
  list(APPEND kv_models_outputs "${out}")
endforeach()

kv_content_part(kv_content_models ${kv_models_outputs})

# The skinned characters' Mesa test draws the demo's characters with the built-in effects.
if(TARGET collada_resource_tests)
  add_dependencies(collada_resource_tests kv_content kv_content_models)
endif()
