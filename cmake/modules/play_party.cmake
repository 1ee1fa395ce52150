# The party's play path: Lysty joining, the party order, the battle of two against three with
# her steal, call, hex and bond, then save and continue with the party of two
# (tests/play/party_path.py, with the helpers of play_path.py). It skips (status 77) while the
# field's level is missing from the asset folder, and fails then under CI=true.
if(KV_TESTS)
  find_program(KV_PLAY_PARTY_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME Play.PartyPath
    COMMAND ${KV_PLAY_PARTY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/party_path.py"
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/play_party")
  set_tests_properties(Play.PartyPath PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST 600)
endif()
