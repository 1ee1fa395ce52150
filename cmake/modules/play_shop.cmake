# The field's shop, shards and world map played on an Xvfb display through xdotool
# (tests/play/shop_path.py, with the helpers of play_path.py): Tobin's shop, a shard set, the
# world map's travel to the ridge and back. It skips (status 77) while a level is missing from
# the asset folder, and fails then under CI=true.
if(KV_TESTS)
  find_program(KV_PLAY_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME Play.ShopPath
    COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/shop_path.py"
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/play_shop")
  set_tests_properties(Play.ShopPath PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST 600)
endif()
